/*
 * Keeps ending signals from cutting work short, in two ways: a handler that only records the
 * number, to be polled through Received, or a thread mask that delays delivery. Each constructor
 * saves the earlier state in file-level variables and its destructor restores it, so two objects
 * of the same type must not overlap.
 */
#include "comb1x2/combination/held_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace comb1x2 {
namespace {

constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// A handler may safely write only a few kinds of object; volatile sig_atomic_t is one.
volatile std::sig_atomic_t received_signal = 0;
std::array<struct sigaction, kEndingSignals.size()> dispositions_before;
sigset_t mask_before;

void NoteSignal(int signal) { received_signal = signal; }

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

InterruptWatch::InterruptWatch() {
  received_signal = 0;
  struct sigaction note {};
  note.sa_handler = NoteSignal;
  sigemptyset(&note.sa_mask);
  for (size_t i = 0; i < kEndingSignals.size(); ++i)
    ::sigaction(kEndingSignals[i], &note, &dispositions_before[i]);
}

InterruptWatch::~InterruptWatch() {
  for (size_t i = 0; i < kEndingSignals.size(); ++i)
    ::sigaction(kEndingSignals[i], &dispositions_before[i], nullptr);
}

int InterruptWatch::Received() const { return received_signal; }

HeldSignals::HeldSignals() {
  const sigset_t held = EndingSignals();
  ::pthread_sigmask(SIG_BLOCK, &held, &mask_before);
}

HeldSignals::~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &mask_before, nullptr); }

void EndBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  // A blocked signal would stay pending after the raise, so it is unblocked first.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // not reached: the signal ends the process
}

}  // namespace comb1x2
