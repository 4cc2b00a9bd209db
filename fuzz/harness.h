// What every fuzz target shares: a scratch program directory, the processors set up once as
// the application start does, a cartridge that runs real code, and the end of each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Once per process (the harness's LLVMFuzzerInitialize calls it for every target). Dialogs are
// recorded, never shown; every per-game folder is the scratch directory itself, so a game
// named "fuzz" finds fuzz.ips, fuzz.pat, fuzz.srm beside it.
void Fuzz_Init();
// Writes the bytes as a file of the scratch directory.
void Fuzz_Write_File(const char* name, const uint8_t* data, size_t size);
// Starts the harness cartridge as "fuzz.bin" (its IPS patch, patch codes and SRAM are read
// from the scratch directory on the way); true when it runs.
bool Fuzz_Start_Cartridge();
// The same with the 32X harness cartridge ("fuzz32x.32x", the project's own 32X test program and
// BIOS stand-ins): both SH2s and the PWM running.
bool Fuzz_Start_32X_Cartridge();
// Runs what was loaded for a few frames, unloads the game and forgets the dialogs, so each
// input starts from the same machine.
void Fuzz_Finish();
// The whole round for a file that the cartridge's start reads: written as `name`, the
// cartridge started and run, then unloaded.
void Fuzz_Start_With_File(const char* name, const uint8_t* data, size_t size);
// A folder of the scratch directory made empty, its path ending with '/' (one per input that
// brings several files).
std::string Fuzz_Fresh_Folder(const char* name);
// Starts a hand-made disc ("fuzzdisc.iso") with the project's CD BIOS; true when it runs.
bool Fuzz_Start_Disc();
// Frames enough for the BIOS's sub program to have the drive read its sector.
inline constexpr int FUZZ_DISC_FRAMES = 24;
