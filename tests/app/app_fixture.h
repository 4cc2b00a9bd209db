// Shared set-up of the front end's headless tests: a folder of its own as the program folder
// (settings and language files there), the headless window and presenter, recorded message
// boxes, the layers' hooks as the program installs them, and every setting at its start value.
#pragma once

#include <gtest/gtest.h>
#include <string>

class AppTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A file of the test folder with this text.
    std::string Write_File(const std::string& name, const std::string& text) const;
    std::string Read_File(const std::string& name) const;
    std::string Dir;

private:
    std::string Saved_Cwd;
};

// The on-screen message shown last ("" when none).
std::string Last_Screen_Message();
