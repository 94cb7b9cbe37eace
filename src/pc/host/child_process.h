#pragma once
// A child program on the host (DOS 4Bh): the terminal is given back in its normal state while the
// child runs, with the keyboard and display threads stopped so that the child alone reads and
// writes it, and taken again afterwards with a full redraw. The timer keeps ticking meanwhile.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/front_end.h"
#include "pc/host/host_front_end.h"
#include "pc/host/host_settings.h"

namespace pc::host::child_process {

// What taking the terminal again needs: the CPU the keyboard interrupts and the settings the
// display and the keyboard run with. Until this is called (or after Forget), children run
// without any hand-over: there is no terminal of ours then.
void Prepare(HostFrontEnd& cpu, const HostSettings& settings);
void Forget();

// Runs the child and waits for its end.
ExecReply Run(const ChildRequest& request);

// The DOS error for a start that failed with this errno: 2 / 3 not there, 4 no handle,
// 8 no memory, 5 for everything else that keeps a program from running.
uint16_t DosErrorOfStart(int error);

// The child's argument vector: its path, then the command tail's arguments.
std::vector<std::string> ArgumentsOf(const ChildRequest& request);

}  // namespace pc::host::child_process
