// A scratch program folder with the consoles set up, for the tests that start games.
#pragma once

#include "tests/online/test_server.h"

#include <gtest/gtest.h>

#include <string>

class GameFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Write_File(const std::string& name, const Bytes& bytes);
    std::string dir;  // ends with '/'
    std::string saved_cwd;
};

// A cartridge that loops on one instruction, with the console's header text; `mark` is
// written at 0x120 (the domestic name) so that two images differ.
Bytes Make_Test_Cartridge(char mark = 'A');
