#pragma once
// Which of the equivalent ways of examining columns runs: the AVX2 one where the CPU has it,
// chosen at run time, else the portable one. The portable path can be forced (the benchmark
// measures both; the tests compare them).
namespace scrutiny {

bool CpuHasAvx2();
// The AVX2 path is used when the CPU has it and the portable path is not forced.
bool UseAvx2();
void ForcePortablePath(bool portable_only);
void ResetFastPath();

}  // namespace scrutiny
