#pragma once
// What the application itself puts on the screen: the main screen with its status line, the
// grid's key legend and the text of the F1 help.
#include <cstdint>
#include <span>

#include "screen/list_box.h"
#include "screen/video.h"

namespace app {

// Drawn once at start, after the application's files are loaded.
void DrawMainScreen();
// The bottom row: the personal status-line text if there is one, else the given title, and the
// company's name.
void DrawStatusLine(const uint8_t* title, uint8_t title_attribute, uint8_t company_attribute);

// The status-line text of the personal screen file: 80 bytes, empty when its first byte is 0.
void SetPersonalStatusText(std::span<const uint8_t, 80> text);

screen::ListBoxDescriptor& KeyLegend();
std::span<const uint8_t> HelpText();

void ResetScreens();

}  // namespace app
