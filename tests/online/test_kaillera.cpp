// The tests' netplay library (see test_kaillera.h). Built a second time without its chat
// routine, as a library that lacks an entry point.
#include "tests/online/test_kaillera.h"
#include "online/online.h"

#include <cstring>

namespace {
TestKailleraScript Script;
TestKailleraRecord Record;
KailleraInfo Info;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) TestKailleraRecord* Test_Kaillera_Configure(const TestKailleraScript* script)
{
    Script = *script;
    Record = TestKailleraRecord{};
    return &Record;
}

__attribute__((visibility("default"))) int kailleraGetVersion(char* version)
{
    std::strcpy(version, "test");
    return 0;
}

__attribute__((visibility("default"))) int kailleraInit()
{
    ++Record.init_calls;
    return 0;
}

__attribute__((visibility("default"))) int kailleraShutdown()
{
    ++Record.shutdown_calls;
    return 0;
}

__attribute__((visibility("default"))) int kailleraSetInfos(KailleraInfo* info)
{
    ++Record.set_infos_calls;
    Info = *info;
    Record.app_name = info->App_Name;
    const char* end = info->Game_List;
    while (*end) end += std::strlen(end) + 1;
    Record.game_list.assign(info->Game_List, size_t(end - info->Game_List) + 1);
    Record.other_callbacks_empty =
        !info->Chat_Received_Callback && !info->Player_Dropped_Callback && !info->More_Infos_Callback;
    return 0;
}

__attribute__((visibility("default"))) int kailleraSelectServerDialog(void*)
{
    ++Record.dialog_calls;
    std::string game = Script.game.empty() ? std::string(Info.Game_List) : Script.game;
    Record.callback_result = Info.Game_Callback(game.data(), Script.local_player, Script.players);
    return 0;
}

__attribute__((visibility("default"))) int kailleraModifyPlayValues(void* values, int size)
{
    ++Record.exchanges;
    if (Script.answered_exchanges >= 0 && Record.exchanges > Script.answered_exchanges) return -1;
    auto* bytes = static_cast<uint8_t*>(values);
    const std::array<uint8_t, 2> local = {bytes[0], bytes[1]};
    Record.sent.push_back(local);
    for (int player = 1; player <= Script.players; ++player) {
        const auto record = player == Script.local_player ? local : Test_Kaillera_Peer_Record(Record.exchanges, player);
        std::memcpy(bytes + (player - 1) * size, record.data(), 2);
    }
    return Script.players * size;
}

#ifndef TEST_KAILLERA_WITHOUT_CHAT
__attribute__((visibility("default"))) int kailleraChatSend(char*) { return 0; }
#endif

__attribute__((visibility("default"))) int kailleraEndGame()
{
    ++Record.end_game_calls;
    return 0;
}
}
