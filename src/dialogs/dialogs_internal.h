#pragma once
// The dialogs' own state, put back to its start by ResetDialogs.
namespace dialogs {

void ResetQuestion();
void ResetNoticeState();

}  // namespace dialogs
