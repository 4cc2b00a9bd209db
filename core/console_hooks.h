// What the console asks of the layers above it: the game's files (media), the messages, the
// picture's borders and the pacing (host) and the menus (the front end). Each layer installs its
// calls at program start (Install_Media_Hooks, Install_Host_Hooks, Install_Front_End_Hooks);
// until then each call does nothing, so that the console runs alone in tests and tools (and a
// start finds no battery file: the SRAM starts cleared).
#pragma once

#include <cstddef>

struct ConsoleHooks {
    // ---- The game's files ----
    // Clears Sram and reads the game's battery file into it; 1 when a file was read.
    int (*Read_Sram_File)();
    // A game started from the netplay dialog: Sram cleared, and what it writes there belongs to
    // the session, never to the player's battery file.
    void (*Clear_Sram_For_Netplay)();
    // Reads the game's patch-code list (every start); the active codes are written again once
    // a frame.
    int (*Load_Patch_File)();
    void (*Apply_Patch_Codes)();

    // ---- The player's screen ----
    // The text (already translated) on screen for that long.
    void (*Show_Screen_Message)(const char* text, int duration_ms);
    // The next presented picture clears its borders: its width may have changed.
    void (*Clear_Screen_Borders)();
    // A game starts: the pacing counts from now, with no frame owed.
    void (*Restart_Pacing)();
    // A game start could not reopen the sound output: this run goes on silent, but the settings
    // keep the sound on for the next one.
    void (*Sound_Output_Lost)();

    // ---- The front end ----
    void (*Build_Menus)();
    // The user's language for an English text (its key and default); the text itself until the
    // front end installs its translation. The result stays valid until the next call.
    const char* (*Translate_Text)(const char* english);
};
extern ConsoleHooks Console_Hooks;

// A message with a number, from its translation: the first "%d" of the translated text becomes
// the number and every other "%" stays as it is (a translation is never used as a format); a
// translation without "%d" is shown as written. At most size - 1 characters.
void Fill_In_Number(const char* translated, const char* english, int number, char* out, size_t size);
