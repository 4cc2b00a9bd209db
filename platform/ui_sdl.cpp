// The user interface over SDL and Dear ImGui: the menu bar and popup menus, the window's events
// as messages, modal dialogs drawn over the last picture, their widgets, message boxes and the
// file browser.
#include "platform/sdl_internal.h"

#include "platform/platform.h"
#include "platform/ui_internal.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "backends/imgui_impl_sdl.h"
#include "backends/imgui_impl_sdlrenderer.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

constexpr float UI_FONT_SIZE = 15.0f;
constexpr uint32_t MODAL_FRAME_MS = 15;
// Fonts with the Latin-1 and Windows-1252 letters, in the order they are tried.
constexpr const char* UI_FONTS[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};
// Latin-1, and the letters Windows-1252 adds in 0x80-0x9F.
constexpr ImWchar UI_GLYPHS[] = {0x0020, 0x00FF, 0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x0178, 0x017D, 0x017E, 0x0192,
                                 0x0192, 0x02C6, 0x02C6, 0x02DC, 0x02DC, 0x2013, 0x2014, 0x2018, 0x201E, 0x2020, 0x2022,
                                 0x2026, 0x2026, 0x2030, 0x2030, 0x2039, 0x203A, 0x20AC, 0x20AC, 0x2122, 0x2122, 0};

SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;
bool Context_Ready = false;
bool Renderer_Ready = false;
bool In_Frame = false;
bool In_Menu_Loop = false;
bool Menu_Opened_Flag = false;
bool Close_Menus = false;  // Escape in the menu loop
int Bar_Height = 0;

// The popup menu of full screen while it is tracked.
std::vector<MenuItem> Popup_Menu;
bool Popup_Open_Request = false;
bool Popup_Tracking = false;
ImVec2 Popup_Position;

// The dialogs' top result in the last frame.
bool Top_Open = true;

extern const UiWidgets Imgui_Widgets;

std::map<const uint16_t*, SDL_Texture*> Image_Textures;

std::string shown_part(std::string_view label) { return std::string(label.substr(0, label.find("##"))); }
std::string label_text(std::string_view label) { return std::string(label); }

bool full_screen() { return Window && Sdl_Full_Screen(); }

// ---- Context ----

void load_fonts()
{
    ImGuiIO& io = ImGui::GetIO();
    for (const char* path : UI_FONTS)
        if (Platform_File_Exists(path) && io.Fonts->AddFontFromFileTTF(path, UI_FONT_SIZE, nullptr, UI_GLYPHS)) return;
    ImFontConfig config;
    config.SizePixels = UI_FONT_SIZE;
    io.Fonts->AddFontDefault(&config);
}

void release_images()
{
    for (auto& [pixels, texture] : Image_Textures) SDL_DestroyTexture(texture);
    Image_Textures.clear();
}

// ---- Menus ----

void draw_menu_items(const std::vector<MenuItem>& items)
{
    int index = 0;
    for (const MenuItem& item : items) {
        ImGui::PushID(index++);
        if (item.Separator) {
            ImGui::Separator();
        } else if (item.Popup) {
            if (ImGui::BeginMenu(item.Label.c_str(), !item.Greyed)) {
                draw_menu_items(item.Children);
                ImGui::EndMenu();
            }
        } else if (ImGui::MenuItem(item.Label.c_str(), item.Shortcut.empty() ? nullptr : item.Shortcut.c_str(),
                                   item.Checked, !item.Greyed)) {
            Platform_Post_Message({WINDOW_MESSAGE_COMMAND, item.Command, 0});
        }
        ImGui::PopID();
    }
}

void draw_menu_bar()
{
    if (!Platform_Has_Menu_Bar() || full_screen()) return;
    ImGui::BeginDisabled(!Ui_Modal_Stack.empty());
    if (ImGui::BeginMainMenuBar()) {
        draw_menu_items(Platform_Menu_Bar());
        ImGui::EndMainMenuBar();
    }
    ImGui::EndDisabled();
}

void draw_popup_menu()
{
    if (Popup_Open_Request) {
        ImGui::OpenPopup("##popup menu");
        Popup_Open_Request = false;
        Popup_Tracking = true;
    }
    if (!Popup_Tracking) return;
    ImGui::SetNextWindowPos(Popup_Position, ImGuiCond_Appearing);
    if (ImGui::BeginPopup("##popup menu")) {
        draw_menu_items(Popup_Menu);
        ImGui::EndPopup();
    } else {
        Popup_Tracking = false;
    }
}

// ---- Dialogs ----

void draw_dialogs()
{
    Top_Open = true;
    int width = 0, height = 0;
    SDL_GetWindowSize(Window, &width, &height);
    const ImVec2 centre(width * 0.5f, height * 0.5f);
    for (size_t depth = 0; depth < Ui_Modal_Stack.size(); ++depth) {
        ModalDialog& dialog = *Ui_Modal_Stack[depth];
        const bool top = depth + 1 == Ui_Modal_Stack.size();
        ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
        if (dialog.Width > 0) ImGui::SetNextWindowContentSize(ImVec2(float(dialog.Width), 0.0f));
        bool open = true;
        const std::string title = dialog.Title + "##dialog " + std::to_string(depth);
        ImGui::Begin(title.c_str(), top ? &open : nullptr,
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoSavedSettings);
        if (top && ImGui::IsWindowAppearing()) ImGui::SetWindowFocus();
        ImGui::BeginDisabled(!top);
        const bool still_open = dialog.Draw(dialog.Context);
        ImGui::EndDisabled();
        const bool escape = top && ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
                            !ImGui::IsAnyItemActive() &&
                            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
        ImGui::End();
        if (!top) continue;
        Top_Open = still_open;
        if (still_open && (!open || escape)) {
            Ui_Call_Close(dialog);
            Top_Open = false;
        }
    }
}

void serve_frame()
{
    Platform_Pump_Events();
    Sdl_Video_Redraw();
    Ui_Run_After_Frame_Calls();
}

bool run_modal(ModalDialog& dialog)
{
    if (!Renderer_Ready || In_Frame) return false;
    const UiWidgets* outer = Ui_Active_Widgets;
    Ui_Active_Widgets = Ui_Backend.Widgets;
    const int cursor = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(SDL_ENABLE);
    for (;;) {
        Platform_Pump_Events();
        if (Ui_Take_Modal_Close() || Platform_Quit_Requested()) {
            Ui_Call_Close(dialog);
            break;
        }
        Sdl_Video_Redraw();
        Ui_Run_After_Frame_Calls();
        if (!Top_Open) break;
        SDL_Delay(MODAL_FRAME_MS);
    }
    SDL_ShowCursor(cursor);
    Ui_Active_Widgets = outer;
    return true;
}

bool redraw_dialogs()
{
    if (!Renderer_Ready || In_Frame || Ui_Active_Widgets != &Imgui_Widgets) return false;
    Sdl_Video_Redraw();
    return true;
}

bool any_popup_open() { return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup); }

void run_menu_loop()
{
    if (!Renderer_Ready || In_Frame) return;
    In_Menu_Loop = true;
    Close_Menus = false;
    for (int frame = 0;; ++frame) {
        serve_frame();
        if (Platform_Quit_Requested() || (frame > 0 && !any_popup_open() && !Popup_Tracking)) break;
        SDL_Delay(MODAL_FRAME_MS);
    }
    In_Menu_Loop = false;
    Menu_Opened_Flag = false;
}

// ---- The backend's calls ----

void menu_bar_changed(bool had_bar)
{
    if (!Window || full_screen()) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(Window, &width, &height);
    SDL_SetWindowSize(Window, width, std::max(1, height + (had_bar ? -Bar_Height : Bar_Height)));
}

int menu_bar_height() { return Context_Ready && !full_screen() ? Bar_Height : 0; }

bool track_popup_menu(const std::vector<MenuItem>& menu, int x, int y)
{
    if (!Renderer_Ready || In_Frame) return false;
    const SDL_Rect picture = Sdl_Picture_Rect();
    int logical_width = 0, logical_height = 0;
    Sdl_Picture_Logical_Size(logical_width, logical_height);
    Popup_Position = ImVec2(float(picture.x + (logical_width > 0 ? x * picture.w / logical_width : x)),
                            float(picture.y + (logical_height > 0 ? y * picture.h / logical_height : y)));
    Popup_Menu = menu;
    Popup_Open_Request = true;
    run_menu_loop();
    Popup_Tracking = false;
    Popup_Menu.clear();
    return true;
}

bool menu_opened() { return Menu_Opened_Flag && !In_Menu_Loop; }

bool screen_saver_enabled() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }
void set_screen_saver(bool enabled)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    enabled ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
}

void warp_mouse(int x, int y)
{
    if (!Window) return;
    const SDL_Rect picture = Sdl_Picture_Rect();
    int logical_width = 0, logical_height = 0;
    Sdl_Picture_Logical_Size(logical_width, logical_height);
    SDL_WarpMouseInWindow(Window, picture.x + (logical_width > 0 ? x * picture.w / logical_width : x),
                          picture.y + (logical_height > 0 ? y * picture.h / logical_height : y));
}

// ---- Widgets ----

void widget_text(std::string_view text, bool wrapped)
{
    const std::string shown(text);
    if (wrapped) ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32.0f);
    ImGui::TextUnformatted(shown.c_str());
    if (wrapped) ImGui::PopTextWrapPos();
}

bool widget_button(std::string_view label) { return ImGui::Button(label_text(label).c_str()); }

bool widget_checkbox(std::string_view label, int& value)
{
    bool checked = value != 0;
    if (!ImGui::Checkbox(label_text(label).c_str(), &checked)) return false;
    value = checked ? 1 : 0;
    return true;
}

bool widget_slider(std::string_view label, int& value, int minimum, int maximum)
{
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 14.0f);
    return ImGui::SliderInt(label_text(label).c_str(), &value, minimum, maximum);
}

bool widget_input_text(std::string_view label, char* buffer, size_t size, int width_pixels)
{
    if (width_pixels > 0) ImGui::SetNextItemWidth(float(width_pixels));
    return ImGui::InputText(label_text(label).c_str(), buffer, size);
}

bool widget_combo(std::string_view label, int& index, const std::vector<std::string>& items)
{
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 9.0f);
    const char* preview = index >= 0 && size_t(index) < items.size() ? items[size_t(index)].c_str() : "";
    bool changed = false;
    if (ImGui::BeginCombo(label_text(label).c_str(), preview)) {
        for (size_t i = 0; i < items.size(); ++i) {
            ImGui::PushID(int(i));
            if (ImGui::Selectable(items[i].c_str(), int(i) == index)) {
                index = int(i);
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return changed;
}

void widget_list_box(std::string_view label, const std::vector<std::string>& lines, std::vector<char>& selected,
                     int visible_lines)
{
    selected.resize(lines.size(), 0);
    const float height = ImGui::GetTextLineHeightWithSpacing() * float(std::max(visible_lines, 1)) + 4.0f;
    if (!ImGui::BeginListBox(label_text(label).c_str(), ImVec2(-1.0f, height))) return;
    for (size_t i = 0; i < lines.size(); ++i) {
        ImGui::PushID(int(i));
        // Each click toggles its line, as in a list of several selections.
        if (ImGui::Selectable(lines[i].c_str(), selected[i] != 0)) selected[i] = selected[i] ? 0 : 1;
        ImGui::PopID();
    }
    ImGui::EndListBox();
}

void widget_same_line() { ImGui::SameLine(); }
void widget_separator() { ImGui::Separator(); }
void widget_spacing() { ImGui::Spacing(); }

void widget_begin_group(std::string_view title)
{
    ImGui::Spacing();
    ImGui::TextColored(ImVec4(0.55f, 0.75f, 1.0f, 1.0f), "%s", shown_part(title).c_str());
    ImGui::Separator();
    ImGui::Indent();
}

void widget_end_group()
{
    ImGui::Unindent();
    ImGui::Spacing();
}

void widget_image(const uint16_t* pixels, int width, int height, int pixel_format)
{
    SDL_Texture*& texture = Image_Textures[pixels];
    if (!texture) {
        texture = SDL_CreateTexture(Renderer, (pixel_format & 1) ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565,
                                    SDL_TEXTUREACCESS_STATIC, width, height);
        if (texture) SDL_UpdateTexture(texture, nullptr, pixels, width * 2);
    }
    if (texture) ImGui::Image(reinterpret_cast<ImTextureID>(texture), ImVec2(float(width), float(height)));
}

const UiWidgets Imgui_Widgets = {widget_text,       widget_button,  widget_checkbox,    widget_slider,
                                 widget_input_text, widget_combo,   widget_list_box,    widget_same_line,
                                 widget_separator,  widget_spacing, widget_begin_group, widget_end_group,
                                 widget_image};

// ---- Message boxes ----

struct MessageBoxState {
    std::string Text;
    unsigned Flags;
    int Answer;
};

bool draw_message_box(void* context)
{
    auto& box = *static_cast<MessageBoxState*>(context);
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30.0f);
    ImGui::TextUnformatted(box.Text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    const unsigned kind = box.Flags & 0x0F;
    struct Choice {
        const char* Label;
        int Answer;
    };
    Choice choices[2] = {{"OK", MESSAGE_BOX_RESULT_OK}, {"Cancel", MESSAGE_BOX_RESULT_CANCEL}};
    int count = kind == MESSAGE_BOX_OK_CANCEL ? 2 : 1;
    if (kind == MESSAGE_BOX_YES_NO) {
        choices[0] = {"Yes", MESSAGE_BOX_RESULT_YES};
        choices[1] = {"No", MESSAGE_BOX_RESULT_NO};
        count = 2;
    }
    for (int i = 0; i < count; ++i) {
        if (i) ImGui::SameLine();
        if (ImGui::Button(choices[i].Label, ImVec2(ImGui::GetFontSize() * 5.0f, 0.0f))) {
            box.Answer = choices[i].Answer;
            return false;
        }
        if (i == 0 && ImGui::IsWindowAppearing()) ImGui::SetItemDefaultFocus();
    }
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false)) {
        box.Answer = choices[0].Answer;
        return false;
    }
    return true;
}

void close_message_box(void* context)
{
    auto& box = *static_cast<MessageBoxState*>(context);
    const unsigned kind = box.Flags & 0x0F;
    box.Answer = kind == MESSAGE_BOX_YES_NO      ? MESSAGE_BOX_RESULT_NO
                 : kind == MESSAGE_BOX_OK_CANCEL ? MESSAGE_BOX_RESULT_CANCEL
                                                 : MESSAGE_BOX_RESULT_OK;
}

// ---- File browser ----

struct BrowserEntry {
    std::string Name;
    bool Folder;
};

struct Browser {
    FileDialogRequest* Request;
    std::string Folder;
    char Name[1024];
    std::vector<BrowserEntry> Entries;
    int Selected;
    std::string Error;
    std::string Answer;
    bool Chosen;
};

unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool name_before(const BrowserEntry& a, const BrowserEntry& b)
{
    if (a.Folder != b.Folder) return a.Folder;
    return std::lexicographical_compare(a.Name.begin(), a.Name.end(), b.Name.begin(), b.Name.end(),
                                        [](char x, char y) { return fold(uint8_t(x)) < fold(uint8_t(y)); });
}

void list_folder(Browser& browser)
{
    browser.Entries.clear();
    browser.Selected = -1;
    const std::vector<FileFilter>& filters = browser.Request->Filters;
    const int index = browser.Request->Filter_Index;
    const std::string patterns =
        index >= 1 && size_t(index) <= filters.size() ? filters[size_t(index - 1)].Patterns : std::string("*.*");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(browser.Folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code kind_error;
        const bool folder = entry.is_directory(kind_error);
        if (folder || (!browser.Request->Choose_Folder && File_Name_Matches(name, patterns)))
            browser.Entries.push_back({name, folder});
    }
    std::sort(browser.Entries.begin(), browser.Entries.end(), name_before);
}

void enter_folder(Browser& browser, const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
    if (error || !std::filesystem::is_directory(canonical, error)) {
        browser.Error = "Cannot open the folder " + folder.string();
        return;
    }
    browser.Folder = canonical.string();
    browser.Error.clear();
    list_folder(browser);
}

bool accept_name(Browser& browser)
{
    FileDialogRequest& request = *browser.Request;
    if (request.Choose_Folder) {
        browser.Answer = browser.Folder;
        if (browser.Answer.empty() || browser.Answer.back() != '/') browser.Answer += '/';
        return true;
    }
    std::string name = browser.Name;
    if (name.empty()) return false;
    std::filesystem::path path =
        name[0] == '/' ? std::filesystem::path(name) : std::filesystem::path(browser.Folder) / name;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        enter_folder(browser, path);
        browser.Name[0] = 0;
        return false;
    }
    std::string chosen = path.lexically_normal().string();
    if (!Platform_File_Exists(chosen)) chosen = With_Default_Extension(chosen, request.Default_Extension);
    if (request.Must_Exist && !Platform_File_Exists(chosen)) {
        browser.Error = "The file " + std::filesystem::path(chosen).filename().string() + " does not exist.";
        return false;
    }
    browser.Answer = chosen;
    return true;
}

bool draw_browser(void* context)
{
    Browser& browser = *static_cast<Browser*>(context);
    FileDialogRequest& request = *browser.Request;
    const float em = ImGui::GetFontSize();
    if (ImGui::Button("Up")) enter_folder(browser, std::filesystem::path(browser.Folder).parent_path());
    ImGui::SameLine();
    ImGui::TextUnformatted(browser.Folder.c_str());
    bool accepted = false;
    if (ImGui::BeginListBox("##entries", ImVec2(em * 30.0f, em * 16.0f))) {
        for (size_t i = 0; i < browser.Entries.size(); ++i) {
            const BrowserEntry& entry = browser.Entries[i];
            const std::string shown = entry.Folder ? "[" + entry.Name + "]" : entry.Name;
            ImGui::PushID(int(i));
            if (ImGui::Selectable(shown.c_str(), int(i) == browser.Selected, ImGuiSelectableFlags_AllowDoubleClick)) {
                browser.Selected = int(i);
                if (!entry.Folder) snprintf(browser.Name, sizeof browser.Name, "%s", entry.Name.c_str());
                if (ImGui::IsMouseDoubleClicked(0)) {
                    if (entry.Folder) {
                        const std::filesystem::path next = std::filesystem::path(browser.Folder) / entry.Name;
                        ImGui::PopID();
                        enter_folder(browser, next);
                        break;
                    }
                    accepted = accept_name(browser);
                }
            }
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }
    if (!request.Choose_Folder) {
        ImGui::SetNextItemWidth(em * 24.0f);
        if (ImGui::InputText("File name", browser.Name, sizeof browser.Name, ImGuiInputTextFlags_EnterReturnsTrue))
            accepted = accept_name(browser);
    }
    if (!request.Filters.empty()) {
        std::vector<std::string> descriptions;
        for (const FileFilter& filter : request.Filters) descriptions.push_back(filter.Description);
        int index = request.Filter_Index - 1;
        if (widget_combo("Files of type", index, descriptions)) {
            request.Filter_Index = index + 1;
            list_folder(browser);
        }
    }
    if (!browser.Error.empty()) ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", browser.Error.c_str());
    const char* verb = request.Choose_Folder ? "Choose" : request.Save ? "Save" : "Open";
    if (ImGui::Button(verb, ImVec2(em * 5.0f, 0.0f))) accepted = accept_name(browser);
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(em * 5.0f, 0.0f))) return false;
    if (accepted) {
        browser.Chosen = true;
        return false;
    }
    return true;
}

void close_browser(void* context) { static_cast<Browser*>(context)->Chosen = false; }

bool file_dialog(FileDialogRequest& request, std::string& path, bool& shown)
{
    shown = Renderer_Ready && !In_Frame;
    if (!shown) return false;
    Browser browser{&request, {}, {}, {}, -1, {}, {}, false};
    std::error_code error;
    std::filesystem::path start = request.Initial_Folder.empty() ? std::filesystem::current_path(error)
                                                                 : std::filesystem::path(request.Initial_Folder);
    // A file's path as the initial directory starts in its folder.
    if (!std::filesystem::is_directory(start, error) && std::filesystem::is_directory(start.parent_path(), error))
        start = start.parent_path();
    if (!std::filesystem::is_directory(start, error)) start = std::filesystem::current_path(error);
    // A proposed name with a folder in it starts there.
    std::filesystem::path proposed(request.File_Name);
    if (proposed.has_parent_path() && std::filesystem::is_directory(proposed.parent_path(), error))
        start = proposed.parent_path();
    snprintf(browser.Name, sizeof browser.Name, "%s", proposed.filename().string().c_str());
    if (request.Filter_Index < 1 || size_t(request.Filter_Index) > request.Filters.size()) request.Filter_Index = 1;
    enter_folder(browser, start);
    ModalDialog dialog;
    dialog.Title = !request.Title.empty()  ? request.Title
                   : request.Choose_Folder ? "Choose a folder"
                   : request.Save          ? "Save As"
                                           : "Open";
    dialog.Draw = draw_browser;
    dialog.Close = close_browser;
    dialog.Context = &browser;
    Platform_Run_Modal(dialog);
    if (!browser.Chosen) return false;
    path = browser.Answer;
    return true;
}

}  // namespace

const UiBackend Sdl_Ui_Backend = {
    .Menu_Bar_Changed = menu_bar_changed,
    .Menu_Bar_Height = menu_bar_height,
    .Track_Popup_Menu = track_popup_menu,
    .Menu_Opened = menu_opened,
    .Run_Menu_Loop = run_menu_loop,
    .Run_Modal = run_modal,
    .Redraw = redraw_dialogs,
    .Widgets = &Imgui_Widgets,
    .File_Dialog = file_dialog,
    .Screen_Saver_Enabled = screen_saver_enabled,
    .Set_Screen_Saver = set_screen_saver,
    .Warp_Mouse = warp_mouse,
};

void Sdl_Ui_Window_Created(SDL_Window* window)
{
    Window = window;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The program decides when the pointer shows (hidden in full screen while playing).
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 4.0f;
    style.FrameRounding = 3.0f;
    load_fonts();
    Bar_Height = int(UI_FONT_SIZE + style.FramePadding.y * 2.0f);
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    Context_Ready = true;
}

void Sdl_Ui_Window_Destroyed()
{
    Sdl_Ui_Renderer_Closed();
    if (!Context_Ready) return;
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    Context_Ready = false;
    Window = nullptr;
}

void Sdl_Ui_Renderer_Opened(SDL_Renderer* renderer)
{
    if (!Context_Ready || Renderer_Ready) return;
    Renderer = renderer;
    ImGui_ImplSDLRenderer_Init(renderer);
    Renderer_Ready = true;
}

void Sdl_Ui_Renderer_Closed()
{
    if (!Renderer_Ready) return;
    release_images();
    ImGui_ImplSDLRenderer_Shutdown();
    Renderer_Ready = false;
    Renderer = nullptr;
}

bool Sdl_Ui_In_Frame() { return In_Frame; }

int Sdl_Ui_Menu_Bar_Height() { return Platform_Menu_Bar_Height(); }

void Sdl_Ui_Take_Event(const SDL_Event& event)
{
    if (!Context_Ready) return;
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (!Platform_Window_Messages_On()) return;
    if (In_Menu_Loop && event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
        Close_Menus = true;
    const bool modal = !Ui_Modal_Stack.empty() || In_Menu_Loop;
    switch (event.type) {
        case SDL_KEYDOWN: {
            if (modal) break;
            const int scan_code = Platform_Scan_Code_From_Sdl(event.key.keysym.scancode);
            if (scan_code == 0) break;
            const Uint16 mod = event.key.keysym.mod;
            unsigned modifiers = 0;
            if (mod & KMOD_SHIFT) modifiers |= KEY_MODIFIER_SHIFT;
            if (mod & KMOD_CTRL) modifiers |= KEY_MODIFIER_CONTROL;
            if (mod & KMOD_ALT) modifiers |= KEY_MODIFIER_ALT;
            Platform_Post_Message({WINDOW_MESSAGE_KEY_DOWN, scan_code, int(modifiers)});
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            if (modal || event.button.button != SDL_BUTTON_RIGHT || ImGui::GetIO().WantCaptureMouse) break;
            const SDL_Rect picture = Sdl_Picture_Rect();
            int logical_width = 0, logical_height = 0;
            Sdl_Picture_Logical_Size(logical_width, logical_height);
            const int x = picture.w > 0 ? (event.button.x - picture.x) * logical_width / picture.w : 0;
            const int y = picture.h > 0 ? (event.button.y - picture.y) * logical_height / picture.h : 0;
            Platform_Post_Message({WINDOW_MESSAGE_RIGHT_BUTTON_DOWN, x, y});
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(Window)) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: Platform_Post_Message({WINDOW_MESSAGE_ACTIVATE, 1, 0}); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: Platform_Post_Message({WINDOW_MESSAGE_ACTIVATE, 0, 0}); break;
                case SDL_WINDOWEVENT_MINIMIZED: Platform_Post_Message({WINDOW_MESSAGE_ACTIVATE, 0, 1}); break;
                case SDL_WINDOWEVENT_EXPOSED: Platform_Post_Message({WINDOW_MESSAGE_PAINT, 0, 0}); break;
                case SDL_WINDOWEVENT_MOVED:
                    // The desktop tells of a move once it is done: its start and end at once.
                    Platform_Post_Message({WINDOW_MESSAGE_ENTER_SIZE_MOVE, 0, 0});
                    Platform_Post_Message({WINDOW_MESSAGE_EXIT_SIZE_MOVE, 0, 0});
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

void Sdl_Ui_Draw()
{
    if (!Renderer_Ready || In_Frame) return;
    In_Frame = true;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (Close_Menus) {
        Close_Menus = false;
        if (!GImGui->OpenPopupStack.empty()) ImGui::ClosePopupToLevel(0, true);
        Popup_Tracking = false;
    }
    draw_menu_bar();
    draw_popup_menu();
    if (!Ui_Modal_Stack.empty() && Ui_Active_Widgets == &Imgui_Widgets) draw_dialogs();
    if (!In_Menu_Loop && Ui_Modal_Stack.empty() && !Popup_Tracking && any_popup_open()) Menu_Opened_Flag = true;
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    In_Frame = false;
}

int Sdl_Ui_Message_Box(std::string_view text, std::string_view caption, unsigned flags)
{
    if (!Renderer_Ready || In_Frame) return -1;
    MessageBoxState box{std::string(text), flags, -1};
    ModalDialog dialog;
    dialog.Title = std::string(caption);
    dialog.Draw = draw_message_box;
    dialog.Close = close_message_box;
    dialog.Context = &box;
    Platform_Run_Modal(dialog);
    if (box.Answer < 0) close_message_box(&box);
    return box.Answer;
}
