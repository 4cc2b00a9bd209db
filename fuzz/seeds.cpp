// vesk-fuzz-seeds DIR: writes a small starting corpus for every fuzz target into DIR/TARGET/,
// from the files the media tests build (cartridge images, interleaved images, archives, IPS
// patches, patch-code lists, battery files) and from states saved by the harness cartridge.
#include "fuzz/harness.h"
#include "fuzz/online_fuzz.h"
#include "tests/media/media_fixture.h"
#include "tests/segacd/disc_builder.h"

#include "app/app.h"
#include "media/media.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>

namespace {

std::filesystem::path Out;

void Seed(const char* target, const char* name, const Bytes& bytes)
{
    std::filesystem::create_directories(Out / target);
    Write_Bytes((Out / target / name).string(), bytes);
}

// A selector byte, then the file: the targets that choose a kind from their first byte.
Bytes With_Selector(uint8_t selector, const Bytes& file)
{
    Bytes b{selector};
    b.insert(b.end(), file.begin(), file.end());
    return b;
}

Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

Bytes Scratch_File(const char* name) { return Read_Bytes(std::string(Program_Dir) + name); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesk-fuzz-seeds DIR\n");
        return 2;
    }
    Out = std::filesystem::absolute(argv[1]);
    Fuzz_Init();

    // Cartridges: selector 0 .bin, 1 .smd, 2 .zip (the cartridge target's order).
    const Bytes plain = Make_Cartridge(2 * 16384 + 7);
    Seed("cartridge", "plain", With_Selector(0, Make_Cartridge(0x4000)));
    Seed("cartridge", "interleaved", With_Selector(1, Make_Interleaved(plain)));
    const std::string zip = std::string(Program_Dir) + "seed.zip";
    Write_Zip(zip, {{"a.txt", Bytes(40, 'a')}, {"game.smd", Make_Interleaved(plain)}});
    Seed("cartridge", "archive", With_Selector(2, Read_Bytes(zip)));
    Write_Zip(zip, {{"game.bin", plain, true}});
    Seed("cartridge", "stored_archive", With_Selector(2, Read_Bytes(zip)));
    if (!Fuzz_Start_Cartridge()) return 1;
    Seed("cartridge", "harness", With_Selector(0, Scratch_File("fuzz.bin")));

    // IPS: a plain record, a run-length record, a record past the image, EOF; and one cut short.
    const Bytes ips = {'P',  'A',  'T',  'C',  'H',  0x00, 0x02, 0x00, 0x00, 0x04, 1,    2,    3,   4,   0x00, 0x03,
                       0x00, 0x00, 0x00, 0x00, 0x10, 0x4E, 0x7F, 0xFF, 0xFE, 0x00, 0x01, 0xAA, 'E', 'O', 'F'};
    Seed("ips", "records", ips);
    Seed("ips", "cut", Bytes(ips.begin(), ips.begin() + 12));

    Seed("pat", "codes",
         Text("ABCD-EFGH\tName one\r\n  \tFF0000:0001 \t Infinite lives\r\n1234567890\tRaw without colon\n"
              "ABCDEFGHIJKL this line is skipped\n1234:5 three\nlast:1 open at the end"));

    // States of the running harness cartridge, as written and relabelled as older versions.
    for (int frame = 0; frame < 10; ++frame) Frame_Fn_Render();
    if (Write_State_File("seed.gs0") != 1) return 1;
    Bytes state = Scratch_File("seed.gs0");
    Seed("state", "version5", state);
    for (uint8_t version : {1, 3, 4}) {
        state[0x50] = version;
        Seed("state", ("version" + std::to_string(version)).c_str(), state);
    }
    Fuzz_Finish();
    // A 32X state, with both SH2s under way.
    if (!Fuzz_Start_32X_Cartridge()) return 1;
    for (int frame = 0; frame < 10; ++frame) Frame_Fn_Render();
    if (Write_State_File("seed32x.gs0") != 1) return 1;
    Seed("state", "sega32x_version5", Scratch_File("seed32x.gs0"));
    Fuzz_Finish();

    // Discs: an ISO alone; a BIN with an MP3 and a WAV track beside it; a cut image.
    Seed("disc", "iso", With_Selector(0, Make_Disc(DiscSpec{})));
    {
        DiscSpec raw;
        raw.sector_size = 2352;
        Bytes input = {1 | (2 << 1)};
        const Bytes mp3 = Make_Mp3(600), wav(44, 0);
        for (const auto& [pattern, number, file] : {std::tuple{0, 2, mp3}, std::tuple{5, 3, wav}}) {
            input.insert(input.end(), {static_cast<uint8_t>(pattern), static_cast<uint8_t>(number),
                                       static_cast<uint8_t>(file.size()), static_cast<uint8_t>(file.size() >> 8)});
            input.insert(input.end(), file.begin(), file.end());
        }
        const Bytes image = Make_Disc(raw);
        input.insert(input.end(), image.begin(), image.end());
        Seed("disc", "bin_with_tracks", input);
        Bytes cut = Make_Disc(DiscSpec{});
        cut.resize(100);
        Seed("disc", "cut", With_Selector(0, cut));
    }

    // Cue sheets beside the cue target's files: a BIN with audio inside it and in a WAV file,
    // an ISO with its MP3 track listed, a mode that is not played.
    for (const auto& [name, sheet] : {
             std::pair{"bin", "FILE \"disc.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
                              "  TRACK 02 AUDIO\r\n    INDEX 00 00:00:04\r\n    INDEX 01 00:00:06\r\n"
                              "FILE \"disc 3.wav\" WAVE\r\n  TRACK 03 AUDIO\r\n    INDEX 01 00:00:00\r\n"},
             std::pair{"iso", "file disc.iso binary\ntrack 1 mode1/2048\nindex 1 00:00:00\nfile disc02.mp3 mp3\n"
                              "track 2 audio\nindex 1 00:00:00\n"},
             std::pair{"mode2", "FILE disc.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n"},
         })
        Seed("cue", name, Bytes(sheet, sheet + std::strlen(sheet)));

    // MP3 tracks: silent frames of 128 kbit/s at 44.1 kHz, from the start and from a sector
    // further in; cut inside a frame; headers with nothing of a frame between them.
    {
        Bytes frames;
        for (int frame = 0; frame < 40; ++frame) {
            frames.insert(frames.end(), {0xFF, 0xFB, 0x90, 0x00});
            frames.insert(frames.end(), 413, 0);
        }
        Seed("mp3", "silent", With_Selector(0, frames));
        Seed("mp3", "from_sector_15", With_Selector(5, frames));
        Seed("mp3", "cut", With_Selector(0, Bytes(frames.begin(), frames.begin() + 600)));
        Bytes headers;
        for (int i = 0; i < 64; ++i) headers.insert(headers.end(), {0xFF, 0xFB, static_cast<uint8_t>(i * 4), 0x00});
        Seed("mp3", "headers", With_Selector(0, headers));
    }

    // A drive's TOC answers: three tracks, the whole 99, a length short of its lead-out.
    Seed("toc", "three", Make_Toc_Answer(1, 3));
    Seed("toc", "ninety_nine", Make_Toc_Answer(1, 99));
    Seed("toc", "short", Make_Toc_Answer(1, 3, 8));

    // A CD game's state, after its BIOS has read the disc.
    if (!Fuzz_Start_Disc()) return 1;
    for (int frame = 0; frame < FUZZ_DISC_FRAMES; ++frame) Frame_Fn_Render();
    if (Write_State_File("seed.gs0") != 1) return 1;
    Bytes cd_state = Scratch_File("seed.gs0");
    Seed("cd_state", "version5", cd_state);
    // As states were written before they held the CD side.
    std::fill(cd_state.begin() + GST_SEGA_CD_PART_OFFSET, cd_state.end(), 0);
    Seed("cd_state", "zero_cd_area", cd_state);
    Fuzz_Finish();

    Bytes sram(0x2000);
    for (size_t i = 0; i < sram.size(); ++i) sram[i] = static_cast<uint8_t>(i * 7 + 3);
    Seed("sram", "eight_kb", sram);

    Bytes bram(0x2000 + 0x2000, 0);
    Format_Bram(bram.data() + 0x2000 - 64);
    Seed("bram", "no_cartridge", With_Selector(0xFF, Bytes(bram.begin(), bram.begin() + 0x2000)));
    Seed("bram", "eight_kb_cartridge", With_Selector(0, bram));

    // A GYM log: YM2612 writes to both ports (LFO, a key-on, an operator), a PSG tone, frame
    // ends, the key released.
    Seed("gym", "log",
         {0x01, 0x22, 0x0B, 0x01, 0x28, 0xF0, 0x02, 0x30, 0x71, 0x03, 0x9F, 0x00, 0x00, 0x01, 0x28, 0x00, 0x00});

    // Launch links: a whole one, one with text after the file name, one cut after the host.
    Seed("link", "whole", Text("NMBRL://ann:pw@example.net/Hero.bin"));
    Seed("link", "trailing", Text("nmbrl://ann:longsecret@h/dir/g.smd -more"));
    Seed("link", "cut", Text("NMBRL://ann:pw@host"));
    // The server's answers: each one as a willing server gives it, after its selector.
    const char* answers[SERVICE_ANSWER_COUNT] = {"welcome",          "ok", "ok", "ok", "ok", "16",
                                                 "NNNNNNNNNNNNNNNN", "ok", "bye"};
    for (int answer = 0; answer < SERVICE_ANSWER_COUNT; ++answer) {
        Bytes seed{uint8_t(answer)};
        for (const char* c = answers[answer]; *c; ++c) seed.push_back(uint8_t(*c));
        Seed("service", ("answer" + std::to_string(answer)).c_str(), seed);
    }

    // Settings files: one as the program writes it, one as a Windows editor leaves it.
    Write_Settings_File((std::string(Program_Dir) + "seed.cfg").c_str());
    Seed("settings", "written", Scratch_File("seed.cfg"));
    Seed("settings", "windows",
         Text("[general]\r\nSTATE NUMBER = \"12\"\r\nLanguage=-4\r\n[Graphics]\r\nRender Windowed=99\r\n"
              "Frame skip=+9999999999\r\n[Sound]\r\nRate=44100\r\n[Input]\r\nP1.A=-1\r\n"));
    // Language files: two languages with accented texts, a crafted translation, names cut short.
    Seed("language", "two",
         Text("[English]\nMenu Language=&English menu\n[Fran\xE7"
              "ais]\nMenu Language=&Menu fran\xE7"
              "ais\n"
              "File=&Fichier\nFrame skip set to %d=Saut %d\n"));
    Seed("language", "formats", Text("[X]\nSLOT %d [OCCUPIED]=%s%n%s%d%d\nFrame skip set to %d=%\n"));
    Seed("language", "names", Text("[A very long language name that goes on and on]\n[\n[]\n[unclosed"));
    return 0;
}
