// Inside the platform layer: the hooks between its services and the SDL window.
#pragma once

#include <string>

// Shows the title on the window when one exists; a no-op headless.
void Platform_Window_Apply_Title(const std::string& utf8_title);
