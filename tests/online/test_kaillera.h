// The tests' netplay library: a shared object with the library's eight entry points that
// plays the peers' part. Its server dialog picks a game from the list and calls the game
// callback; each input exchange records the local bytes and gives every other player a
// scripted record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TestKailleraScript {
    std::string game;  // the name the peers pick; empty: the first of the list
    int local_player = 1;
    int players = 2;
    int answered_exchanges = -1;  // exchanges answered before the library answers -1 (negative: all)
};

struct TestKailleraRecord {
    int init_calls = 0, shutdown_calls = 0, set_infos_calls = 0, dialog_calls = 0, end_game_calls = 0;
    int exchanges = 0;  // calls of the input exchange, -1 answers included
    std::string app_name;
    std::string game_list;  // every byte up to and including the closing empty name
    bool other_callbacks_empty = false;
    int callback_result = -100;
    std::vector<std::array<uint8_t, 2>> sent;  // the local bytes of each exchange
};

// The record of a peer in exchange n (from 1): one button of byte 0 pressed, byte 1 varying.
inline std::array<uint8_t, 2> Test_Kaillera_Peer_Record(int exchange, int player)
{
    const unsigned v = unsigned(exchange * 5 + player * 17);
    return {uint8_t(~(1u << (v % 8))), uint8_t(0xF0 | (v & 0xF))};
}

// Exported by the library: takes the script, clears the record and gives it.
using TestKailleraConfigure = TestKailleraRecord* (*)(const TestKailleraScript*);
inline constexpr const char* TEST_KAILLERA_CONFIGURE = "Test_Kaillera_Configure";
