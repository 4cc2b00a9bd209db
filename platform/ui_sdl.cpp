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
#include <cstring>
#include <filesystem>
#include <map>

namespace {

constexpr float UI_FONT_SIZE = 15.0f;
// Menus too tall for a small window (the default one is 261 pixels high, and the Sound menu has
// sixteen rows) take a smaller font, rows without spacing and a thinner frame: every menu then
// fits below the menu bar instead of covering it and scrolling.
constexpr float COMPACT_MENU_FONT_SIZE = 13.0f;
constexpr float COMPACT_MENU_ROW_SPACING = 0.0f;
constexpr float COMPACT_MENU_PADDING = 4.0f;
// The pause between two frames of the modal and menu loops; at 15 ms they run at no more than
// about 66 frames a second.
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

// The main window, set from Sdl_Ui_Window_Created to Sdl_Ui_Window_Destroyed; null outside that
// span, which the menu and mouse calls test for.
SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;
// The main interface context exists. It is kept apart from Renderer_Ready because the renderer can
// be closed and opened again while the window and its context live on.
bool Context_Ready = false;
bool Renderer_Ready = false;
// A frame of the interface is being built. Frames cannot nest, so whatever would start a frame, a
// dialog or a menu loop gives up while this is set.
bool In_Frame = false;
bool In_Menu_Loop = false;
// Raised by Sdl_Ui_Draw when a menu of the bar is found open outside the menu loop, and lowered
// when run_menu_loop ends.
bool Menu_Opened_Flag = false;
bool Close_Menus = false;  // Escape in the menu loop
// Worked out once, when the window is created, from the font size and the frame padding of the
// style.
int Bar_Height = 0;

// The popup menu of full screen while it is tracked.
std::vector<MenuItem> Popup_Menu;
// A popup can only be opened inside a frame, so track_popup_menu leaves this request and
// draw_popup_menu carries it out in the next one.
bool Popup_Open_Request = false;
bool Popup_Tracking = false;
ImVec2 Popup_Position;

// The current context whenever no dialog is being served: code here that switches to a dialog's
// context switches back to this one before it returns.
ImGuiContext* Main_Context = nullptr;

// A dialog's own window, renderer and interface context: dialogs are windows of their own, so
// that they may be larger than the picture's window, centred on it.
struct DialogWindow {
    ModalDialog* Dialog = nullptr;
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    ImGuiContext* Context = nullptr;
    // Textures by the address of their pixels, uploaded the first time an address is drawn and
    // kept until the dialog closes. Pixels changed later at the same address are therefore not
    // shown.
    std::map<const uint16_t*, SDL_Texture*> Images;
    // Frames drawn so far; draw_dialog_window uses it to measure first and show the window
    // afterwards.
    int Frames = 0;
    bool Close_Pressed = false;  // its own close box
    // Keys let go in the frame they were pressed in: this interface reads keys once a frame, so
    // their release waits until that frame has seen them down.
    std::vector<int> Pressed_This_Frame;
    // Handed to the interface once the frame has been rendered, so that the next frame sees the
    // key up.
    std::vector<SDL_Event> Late_Releases;
};
// The innermost dialog is last. open_dialog_window allocates the entries and close_dialog_window
// deletes them.
std::vector<DialogWindow*> Dialog_Windows;
DialogWindow* Drawing_Dialog = nullptr;  // the one whose frame is being drawn

// Declared ahead of its definition because run_modal needs its address before the widget functions
// have been defined.
extern const UiWidgets Imgui_Widgets;

// The text before "##": "Change##saves" gives "Change". Without "##" the search finds nothing and
// the whole label is kept.
std::string shown_part(std::string_view label) { return std::string(label.substr(0, label.find("##"))); }
// A terminated copy for Dear ImGui. The "##" part stays in, since the library hides it by itself
// and builds the widget's identity from the whole label.
std::string label_text(std::string_view label) { return std::string(label); }

bool full_screen() { return Window && Sdl_Full_Screen(); }

// ---- Context ----

// The interface's font, then the compact menus' one.
void load_fonts()
{
    ImGuiIO& io = ImGui::GetIO();
    // The first font that exists and loads wins. Existence is tested first because Dear ImGui
    // treats a font file it cannot open as a programming error.
    for (const char* path : UI_FONTS)
        if (Platform_File_Exists(path) && io.Fonts->AddFontFromFileTTF(path, UI_FONT_SIZE, nullptr, UI_GLYPHS)) {
            // The compact font must come second in the atlas: the first one is the default font,
            // and compact_menu_font takes the one at index 1.
            io.Fonts->AddFontFromFileTTF(path, COMPACT_MENU_FONT_SIZE, nullptr, UI_GLYPHS);
            return;
        }
    // None of the files could be used: the library's built-in font is added at both sizes, in the
    // same order as above.
    for (float size : {UI_FONT_SIZE, COMPACT_MENU_FONT_SIZE}) {
        ImFontConfig config;
        config.SizePixels = size;
        io.Fonts->AddFontDefault(&config);
    }
}

ImFont* compact_menu_font()
{
    ImFontAtlas* fonts = ImGui::GetIO().Fonts;
    // With a single font loaded, compact menus fall back to the current font and save room by
    // their spacing and padding alone.
    return fonts->Fonts.Size > 1 ? fonts->Fonts[1] : ImGui::GetFont();
}

// A context for a window, with the program's style and fonts, made current.
ImGuiContext* make_context(SDL_Window* window)
{
    // Creating a context does not replace one that is already current, so it is selected
    // explicitly; the style, the fonts and the SDL binding below all apply to the current context.
    // The caller has to select the main context again if this one is for a dialog.
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    // Without file names the library writes neither its layout file nor its log into the working
    // directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The program decides when the pointer shows (hidden in full screen while playing).
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.FrameRounding = 3.0f;
    load_fonts();
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    return context;
}

// The window an event is for (0 for none).
Uint32 event_window(const SDL_Event& event)
{
    // Each event type keeps its window id in a different member of the union, so the type decides
    // which may be read. Events of other types answer 0, which Sdl_Ui_Take_Event handles as
    // belonging to the main window.
    switch (event.type) {
        case SDL_WINDOWEVENT: return event.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return event.key.windowID;
        case SDL_TEXTINPUT: return event.text.windowID;
        case SDL_TEXTEDITING: return event.edit.windowID;
        case SDL_MOUSEMOTION: return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID;
        case SDL_MOUSEWHEEL: return event.wheel.windowID;
        default: return 0;
    }
}

DialogWindow* dialog_window_of(Uint32 id)
{
    if (id == 0) return nullptr;
    for (DialogWindow* dialog : Dialog_Windows)
        if (SDL_GetWindowID(dialog->Window) == id) return dialog;
    return nullptr;
}

// ---- Menus ----

// The height of the tallest menu among these and their submenus, laid out as usual.
float tallest_menu_height(const std::vector<MenuItem>& items)
{
    // Uses the normal font size and spacing even when the menu is shown compact, so the choice of
    // layout cannot flip from one frame to the next.
    const ImGuiStyle& style = ImGui::GetStyle();
    float rows = 0.0f, separators = 0.0f, tallest = 0.0f;
    for (const MenuItem& item : items) {
        (item.Separator ? separators : rows) += 1.0f;
        // A submenu opens in a window of its own, so its height competes with this menu's instead
        // of adding to it.
        if (item.Popup) tallest = std::max(tallest, tallest_menu_height(item.Children));
    }
    // With the library's default padding of 8 and spacing of 4, sixteen rows take 8 * 2 + 16 * (15
    // + 4) = 320 pixels; each separator adds 1 + 4.
    const float own = style.WindowPadding.y * 2.0f + rows * (UI_FONT_SIZE + style.ItemSpacing.y) +
                      separators * (1.0f + style.ItemSpacing.y);
    return std::max(tallest, own);
}

// A menu does not fit between the menu bar and the display's lower edge (less the margin the
// interface keeps free there).
bool menus_need_compact_layout(const std::vector<MenuItem>& bar)
{
    float tallest = 0.0f;
    for (const MenuItem& menu : bar)
        if (menu.Popup) tallest = std::max(tallest, tallest_menu_height(menu.Children));
    // For a window 261 pixels high, a bar of 21 and the default margin of 3 leave 237, so a menu
    // of 320 needs the compact layout. There its sixteen rows take 4 * 2 + 16 * 13 = 216 and fit.
    // One menu that is too tall makes the whole bar compact.
    const float room = ImGui::GetIO().DisplaySize.y - float(Bar_Height) - ImGui::GetStyle().DisplaySafeAreaPadding.y;
    return tallest > room;
}

void draw_menu_items(const std::vector<MenuItem>& items, bool compact)
{
    int index = 0;
    for (const MenuItem& item : items) {
        // The position becomes part of the identity, so items with the same label in one menu stay
        // apart.
        ImGui::PushID(index++);
        if (item.Separator) {
            ImGui::Separator();
        } else if (item.Popup) {
            // The frame is the popup window's own, set as it begins; the rows are its content.
            if (compact)
                ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding,
                                    ImVec2(ImGui::GetStyle().WindowPadding.x, COMPACT_MENU_PADDING));
            const bool open = ImGui::BeginMenu(item.Label.c_str(), !item.Greyed);
            // Taken off whether or not the menu is open, to balance the push above; the popup
            // window has already read the padding when it began.
            if (compact) ImGui::PopStyleVar();
            if (open) {
                // Pushed after BeginMenu so that the row naming this submenu keeps its parent's
                // look, and popped in reverse order before EndMenu.
                if (compact) {
                    ImGui::PushFont(compact_menu_font());
                    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing,
                                        ImVec2(ImGui::GetStyle().ItemSpacing.x, COMPACT_MENU_ROW_SPACING));
                }
                draw_menu_items(item.Children, compact);
                if (compact) {
                    ImGui::PopStyleVar();
                    ImGui::PopFont();
                }
                ImGui::EndMenu();
            }
        } else if (ImGui::MenuItem(item.Label.c_str(), item.Shortcut.empty() ? nullptr : item.Shortcut.c_str(),
                                   item.Checked, !item.Greyed)) {
            // The choice is only queued. A frame is open at this point, and a command that opened
            // a dialog here would be refused by run_modal.
            Platform_Post_Message({WINDOW_MESSAGE_COMMAND, item.Command, 0});
        }
        ImGui::PopID();
    }
}

void draw_menu_bar()
{
    if (!Platform_Has_Menu_Bar() || full_screen()) return;
    // While a dialog runs the bar is still drawn, so the picture's surroundings do not change, but
    // its menus cannot be opened.
    ImGui::BeginDisabled(!Ui_Modal_Stack.empty());
    if (ImGui::BeginMainMenuBar()) {
        draw_menu_items(Platform_Menu_Bar(), menus_need_compact_layout(Platform_Menu_Bar()));
        ImGui::EndMainMenuBar();
    }
    ImGui::EndDisabled();
}

void draw_popup_menu()
{
    // The name given here and the one given to BeginPopup must be the same, or the popup opened
    // would never be the one drawn.
    if (Popup_Open_Request) {
        ImGui::OpenPopup("##popup menu");
        Popup_Open_Request = false;
        Popup_Tracking = true;
    }
    if (!Popup_Tracking) return;
    // The position is set only as the popup appears.
    ImGui::SetNextWindowPos(Popup_Position, ImGuiCond_Appearing);
    if (ImGui::BeginPopup("##popup menu")) {
        draw_menu_items(Popup_Menu, menus_need_compact_layout(Popup_Menu));
        ImGui::EndPopup();
    } else {
        // The popup was closed by a choice or by a click elsewhere; clearing this lets
        // run_menu_loop end.
        Popup_Tracking = false;
    }
}

// ---- Dialogs ----

DialogWindow* open_dialog_window(ModalDialog& dialog)
{
    // Created hidden and with a provisional size: draw_dialog_window measures the contents, then
    // sizes, places and shows the window.
    SDL_Window* window = SDL_CreateWindow(dialog.Title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 320,
                                          200, SDL_WINDOW_HIDDEN);
    if (!window) return nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    // Without a renderer the half-made window is removed and null returned, and run_modal then
    // reports that the dialog was not run.
    if (!renderer) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    auto* dialog_window = new DialogWindow;
    dialog_window->Dialog = &dialog;
    dialog_window->Window = window;
    dialog_window->Renderer = renderer;
    dialog_window->Context = make_context(window);
    // Must come while the dialog's context is still the current one, as make_context left it,
    // because the renderer binding is stored in the current context.
    ImGui_ImplSDLRenderer_Init(renderer);
    ImGui::SetCurrentContext(Main_Context);
    SDL_SetWindowModalFor(window, Window);
    Dialog_Windows.push_back(dialog_window);
    return dialog_window;
}

void close_dialog_window(DialogWindow* dialog)
{
    // The dialog must be in the list, since its position is erased without a check. It goes first
    // so that the search for the window below finds the next one.
    Dialog_Windows.erase(std::find(Dialog_Windows.begin(), Dialog_Windows.end(), dialog));
    ImGui::SetCurrentContext(dialog->Context);
    // Both bindings are shut down while their context is current and before it is destroyed, since
    // their data hangs on it.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(dialog->Context);
    ImGui::SetCurrentContext(Main_Context);
    // Textures go before their renderer: destroying the renderer frees them too, and the handles
    // kept here would then be dead.
    for (auto& [pixels, texture] : dialog->Images) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(dialog->Renderer);
    SDL_DestroyWindow(dialog->Window);
    delete dialog;
    // The keyboard goes back to the window below, as to a dialog's owner (a desktop without a
    // window manager would leave it nowhere).
    SDL_Window* below = Dialog_Windows.empty() ? Window : Dialog_Windows.back()->Window;
    if (below) {
        SDL_RaiseWindow(below);
        SDL_SetWindowInputFocus(below);
    }
}

// Its top-left corner so that its centre is the main window's (never off the desktop's top left).
void place_on_main_window(DialogWindow& dialog, int width, int height)
{
    // A dialog of 300 x 200 over a main window of 640 x 480 at (100, 100) goes to 100 + 320 - 150
    // = 270 and 100 + 240 - 100 = 240. A dialog wider than a main window near the desktop's edge
    // could come out negative and is held at 0.
    int x = 0, y = 0, main_width = 0, main_height = 0;
    SDL_GetWindowPosition(Window, &x, &y);
    SDL_GetWindowSize(Window, &main_width, &main_height);
    SDL_SetWindowPosition(dialog.Window, std::max(x + main_width / 2 - width / 2, 0),
                          std::max(y + main_height / 2 - height / 2, 0));
}

// One frame of a dialog's window; false when the dialog ends (its Draw said so, or its close box
// or Escape closed it).
bool draw_dialog_window(DialogWindow& dialog, bool top)
{
    ImGui::SetCurrentContext(dialog.Context);
    // Tells widget_image which renderer and texture list to use; it is cleared once the frame is
    // over.
    Drawing_Dialog = &dialog;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ModalDialog& modal = *dialog.Dialog;
    int shown_width = 0, shown_height = 0;
    SDL_GetWindowSize(dialog.Window, &shown_width, &shown_height);
    // The dialog fills its window, and the window takes the size its contents last asked for.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(float(shown_width), float(shown_height)));
    ImGui::Begin("##dialog", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    const ImVec2 padding = ImGui::GetStyle().WindowPadding;
    // The library measures this when the window begins, from the contents of the frame before, so
    // on the first frame there is nothing to go by yet.
    const ImVec2 ideal = ImGui::GetCurrentWindow()->ContentSizeIdeal;
    // Dialogs below the innermost are still drawn, and their Draw is still called, but their
    // widgets take no input.
    ImGui::BeginDisabled(!top);
    const bool open = modal.Draw(modal.Context);
    ImGui::EndDisabled();
    // Escape is read for the innermost dialog only, and only if no item is active and no popup is
    // open once Draw has run. A key held down does not repeat it.
    const bool escape = top && !ImGui::IsAnyItemActive() && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup) &&
                        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    ImGui::End();
    ImGui::Render();
    // The window is cleared to the dialog's own background colour, with the style's 0 to 1
    // components scaled to 0 to 255.
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    SDL_SetRenderDrawColor(dialog.Renderer, Uint8(background.x * 255), Uint8(background.y * 255),
                           Uint8(background.z * 255), 255);
    SDL_RenderClear(dialog.Renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(dialog.Renderer);
    // The frame has now seen these keys down, so their releases can go in. This needs the dialog's
    // context, which is why it comes before the main one is selected again.
    for (const SDL_Event& release : dialog.Late_Releases) ImGui_ImplSDL2_ProcessEvent(&release);
    dialog.Late_Releases.clear();
    dialog.Pressed_This_Frame.clear();
    ImGui::SetCurrentContext(Main_Context);
    Drawing_Dialog = nullptr;
    // The dialog's Width is a lower bound. Contents 250 wide with a padding of 8 ask for 266: a
    // Width of 300 gives 300, and a Width of 200 still gives 266. Adding 0.5 rounds to the nearest
    // pixel.
    const int width = std::max(int(ideal.x + padding.x * 2.0f + 0.5f), std::max(modal.Width, 1));
    const int height = std::max(int(ideal.y + padding.y * 2.0f + 0.5f), 1);
    // The first frame is skipped because its measurement is still empty; afterwards the window
    // follows its contents as they grow or shrink.
    if (dialog.Frames > 0 && (width != shown_width || height != shown_height))
        SDL_SetWindowSize(dialog.Window, width, height);
    // The second frame is the first with a real measurement, so the window appears at its proper
    // size and place instead of jumping there.
    if (++dialog.Frames == 2) {
        place_on_main_window(dialog, width, height);
        SDL_ShowWindow(dialog.Window);
        SDL_RaiseWindow(dialog.Window);
        // Focus is asked for again in frames 3 to 29 while the dialog lacks it. After that the
        // dialog no longer pulls the keyboard back from a window the user has turned to.
        SDL_SetWindowInputFocus(dialog.Window);
    } else if (top && dialog.Frames > 2 && dialog.Frames < 30 && SDL_GetKeyboardFocus() != dialog.Window) {
        // A desktop without a window manager gives the focus only to a window already shown.
        SDL_SetWindowInputFocus(dialog.Window);
    }
    // Only the innermost dialog can end. A close box pressed on one below stays noted in
    // Close_Pressed and takes effect when that dialog is innermost again.
    if (!top) return true;
    // Draw ended the dialog itself and has left its own result, so Close is not called.
    if (!open) return false;
    // Close runs before the dialog ends so that it can record the answer that stands for closing.
    if (escape || dialog.Close_Pressed) {
        Ui_Call_Close(modal);
        return false;
    }
    return true;
}

// The picture's window and every dialog's, the innermost the one that takes input; whether it
// stays open.
bool draw_modal_frame()
{
    In_Frame = true;
    if (Renderer_Ready) {
        // Sdl_Ui_Draw returns at once while In_Frame is set, so the flag is lowered for the redraw
        // of the picture and raised again for the dialogs.
        In_Frame = false;
        Sdl_Video_Redraw();
        In_Frame = true;
    }
    bool top_open = true;
    // Each pass overwrites the result, so what remains is the answer of the last dialog, the
    // innermost. The list cannot grow meanwhile, as run_modal opens no window while In_Frame is
    // set.
    for (size_t i = 0; i < Dialog_Windows.size(); ++i)
        top_open = draw_dialog_window(*Dialog_Windows[i], i + 1 == Dialog_Windows.size());
    In_Frame = false;
    return top_open;
}

void serve_frame()
{
    // Input first, then the frame that reacts to it, then the calls that were put off until no
    // frame is open.
    Platform_Pump_Events();
    Sdl_Video_Redraw();
    Ui_Run_After_Frame_Calls();
}

// SDL's dummy and offscreen drivers show nothing: no one could answer a dialog there, which
// then runs as headless dialogs do.
bool no_screen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver's name is null until SDL's video part has been started.
    return driver && (!std::strcmp(driver, "dummy") || !std::strcmp(driver, "offscreen"));
}

bool run_modal(ModalDialog& dialog)
{
    // False means that no window was opened and Draw was not called, so the caller can still run
    // the dialog the headless way.
    if (!Context_Ready || In_Frame || no_screen()) return false;
    DialogWindow* window = open_dialog_window(dialog);
    if (!window) return false;
    // Dialogs can nest, so the widgets in use before are put back at the end instead of a fixed
    // set.
    const UiWidgets* outer = Ui_Active_Widgets;
    Ui_Active_Widgets = &Imgui_Widgets;
    for (;;) {
        Platform_Pump_Events();
        // Tested straight after the events, so a press of the main window's close button ends the
        // dialog without drawing another frame. Close is called to leave the dialog with an
        // answer.
        if (Ui_Take_Modal_Close() || Platform_Quit_Requested()) {
            Ui_Call_Close(dialog);
            break;
        }
        const bool open = draw_modal_frame();
        // Runs with no frame open, so a deferred call may itself run another dialog, which nests
        // here. The calls run even if this frame ended the dialog, while its window still exists.
        Ui_Run_After_Frame_Calls();
        if (!open) break;
        SDL_Delay(MODAL_FRAME_MS);
    }
    Ui_Active_Widgets = outer;
    close_dialog_window(window);
    return true;
}

bool redraw_dialogs()
{
    // False when no dialog is on the display or a frame is already open.
    if (!Context_Ready || In_Frame || Dialog_Windows.empty()) return false;
    draw_modal_frame();
    return true;
}

// Menus of the bar count as well, since the library implements them as popups. The question is put
// to the current context, here the main one.
bool any_popup_open() { return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup); }

void run_menu_loop()
{
    if (!Renderer_Ready || In_Frame) return;
    In_Menu_Loop = true;
    // An Escape left over from before would close the menu in its first frame.
    Close_Menus = false;
    // Ends when neither a menu of the bar nor the tracked popup is open any more, or on a request
    // to quit. The first pass never ends it for want of a menu, so at least two frames are served.
    for (int frame = 0;; ++frame) {
        serve_frame();
        if (Platform_Quit_Requested() || (frame > 0 && !any_popup_open() && !Popup_Tracking)) break;
        SDL_Delay(MODAL_FRAME_MS);
    }
    In_Menu_Loop = false;
    Menu_Opened_Flag = false;
}

// ---- The backend's calls ----

// A point of the picture (in its own pixels) in the window's pixels.
SDL_Point window_point(int x, int y)
{
    // For a 320 x 224 picture shown at 640 x 448 below a bar of 21 pixels, the point (10, 20)
    // becomes (20, 21 + 40 = 61). Without a logical size the point is only shifted, which avoids
    // dividing by zero.
    const SDL_Rect picture = Sdl_Picture_Rect();
    int logical_width = 0, logical_height = 0;
    Sdl_Picture_Logical_Size(logical_width, logical_height);
    return {picture.x + (logical_width > 0 ? x * picture.w / logical_width : x),
            picture.y + (logical_height > 0 ? y * picture.h / logical_height : y)};
}

void menu_bar_changed(bool had_bar)
{
    // With a bar of 21 pixels, a window 240 high grows to 261 when the bar is attached and returns
    // to 240 when it is removed. In full screen the bar is not drawn, so the size is left alone.
    if (!Window || full_screen()) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(Window, &width, &height);
    SDL_SetWindowSize(Window, width, std::max(1, height + (had_bar ? -Bar_Height : Bar_Height)));
}

int menu_bar_height() { return Context_Ready && !full_screen() ? Bar_Height : 0; }

bool track_popup_menu(const std::vector<MenuItem>& menu, int x, int y)
{
    // False tells the service that nothing was shown.
    if (!Renderer_Ready || In_Frame) return false;
    const SDL_Point at = window_point(x, y);
    Popup_Position = ImVec2(float(at.x), float(at.y));
    Popup_Menu = menu;
    Popup_Open_Request = true;
    // Blocks until the popup has closed; an item chosen is then waiting in the message queue.
    run_menu_loop();
    // The loop may have ended on a request to quit with the popup still tracked.
    Popup_Tracking = false;
    Popup_Menu.clear();
    return true;
}

// False during the menu loop, so an open menu does not ask for a second loop inside the first.
bool menu_opened() { return Menu_Opened_Flag && !In_Menu_Loop; }

bool screen_saver_enabled() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }
void set_screen_saver(bool enabled)
{
    // SDL's screen saver calls need its video part, so nothing happens before that has been
    // started.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    enabled ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
}

void warp_mouse(int x, int y)
{
    if (!Window) return;
    const SDL_Point at = window_point(x, y);
    SDL_WarpMouseInWindow(Window, at.x, at.y);
}

// ---- Widgets ----

void widget_text(std::string_view text, bool wrapped)
{
    // The view need not end with a NUL, which TextUnformatted relies on when it is given no end.
    const std::string shown(text);
    // Wraps at 32 times the font size, 480 pixels for a font of 15.
    if (wrapped) ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32.0f);
    ImGui::TextUnformatted(shown.c_str());
    if (wrapped) ImGui::PopTextWrapPos();
}

bool widget_button(std::string_view label) { return ImGui::Button(label_text(label).c_str()); }

bool widget_checkbox(std::string_view label, int& value)
{
    // Any value but 0 shows as checked. The value is written only on a click, so a 2 stays 2 until
    // it is unchecked to 0.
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
    // An index outside the list, such as -1, shows an empty preview and marks no item.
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
    // Makes one flag for each line before they are indexed below: added lines start unselected,
    // and flags beyond the last line are dropped.
    selected.resize(lines.size(), 0);
    // Room for at least one row, plus 4 pixels for the frame; the width of -1 below stretches the
    // list to the right edge.
    const float height = ImGui::GetTextLineHeightWithSpacing() * float(std::max(visible_lines, 1)) + 4.0f;
    // EndListBox may be called only when BeginListBox answered true.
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

// A group box: its title, then its widgets inside a frame; groups side by side with Ui_Same_Line.
void widget_begin_group(std::string_view title)
{
    ImGui::BeginGroup();
    // The title goes through "%s" so that a percent sign in it is not read as a format.
    ImGui::TextColored(ImVec4(0.55f, 0.75f, 1.0f, 1.0f), "%s", shown_part(title).c_str());
    ImGui::Indent(8.0f);
}

void widget_end_group()
{
    // Undoes the indent of widget_begin_group; the empty item then adds a little space at the
    // bottom while the group is still open and counts it in.
    ImGui::Unindent(8.0f);
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    ImGui::EndGroup();
    // Once closed, the group is the last item, so these are its corners. The frame starts below
    // the title line: for a group at y 100 and a font of 15, at 116.
    const ImVec2 low = ImGui::GetItemRectMin(), high = ImGui::GetItemRectMax();
    const float top = low.y + ImGui::GetTextLineHeight() + 1.0f;
    ImGui::GetWindowDrawList()->AddRect(ImVec2(low.x - 2.0f, top), ImVec2(high.x + 4.0f, high.y + 1.0f),
                                        ImGui::GetColorU32(ImGuiCol_Border), 3.0f);
}

void widget_image(const uint16_t* pixels, int width, int height, int pixel_format)
{
    if (!Drawing_Dialog) return;
    // A reference to the map's slot, which is created empty for a new address. If the texture
    // cannot be made the slot stays null, and the next frame tries again.
    SDL_Texture*& texture = Drawing_Dialog->Images[pixels];
    if (!texture) {
        texture = SDL_CreateTexture(Drawing_Dialog->Renderer,
                                    (pixel_format & 1) ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565,
                                    SDL_TEXTUREACCESS_STATIC, width, height);
        // The last argument is the length of a row in bytes, two for each pixel, so the rows must
        // follow each other without gaps.
        if (texture) SDL_UpdateTexture(texture, nullptr, pixels, width * 2);
    }
    if (texture) ImGui::Image(reinterpret_cast<ImTextureID>(texture), ImVec2(float(width), float(height)));
}

// The entries are matched by position and must keep the order of the fields in UiWidgets.
const UiWidgets Imgui_Widgets = {widget_text,       widget_button,  widget_checkbox,    widget_slider,
                                 widget_input_text, widget_combo,   widget_list_box,    widget_same_line,
                                 widget_separator,  widget_spacing, widget_begin_group, widget_end_group,
                                 widget_image};

// ---- Message boxes ----

struct MessageBoxState {
    std::string Text;
    // The low four bits select the buttons; the other bits are not used here.
    unsigned Flags;
    // Starts at -1 and stays there until a button, Enter or closing the box gives an answer.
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
    // The first choice is also the one that Enter gives, so the affirmative answer has to stay at
    // index 0.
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
        // Gives the first button the focus once, as the box appears.
        if (i == 0 && ImGui::IsWindowAppearing()) ImGui::SetItemDefaultFocus();
    }
    // Enter takes the first choice, whichever button has the focus.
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
    // Closing the box counts as the refusing answer where there is one: No, else Cancel, and OK
    // for a box with a single button.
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
    // The caller's request, which must outlive the browser; a filter picked by the user is written
    // back into its Filter_Index.
    FileDialogRequest* Request;
    std::string Folder;
    // A fixed buffer because the text field edits it in place. A name longer than 1023 bytes is
    // cut when it is copied in.
    char Name[1024];
    std::vector<BrowserEntry> Entries;
    int Selected;
    std::string Error;
    std::string Answer;
    bool Chosen;
};

// Lowers the letters A to Z only, so 'Q' becomes 'q' and the bytes of accented UTF-8 letters stay
// as they are.
unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool name_before(const BrowserEntry& a, const BrowserEntry& b)
{
    // Folders come before files; within each kind the order ignores the case of A to Z.
    if (a.Folder != b.Folder) return a.Folder;
    return std::lexicographical_compare(a.Name.begin(), a.Name.end(), b.Name.begin(), b.Name.end(),
                                        [](char x, char y) { return fold(uint8_t(x)) < fold(uint8_t(y)); });
}

void list_folder(Browser& browser)
{
    browser.Entries.clear();
    // The old selection is an index into the list just cleared.
    browser.Selected = -1;
    const std::vector<FileFilter>& filters = browser.Request->Filters;
    // Counts from 1: with two filters, 2 takes the second one, and 0 or 3 falls back to "*.*".
    const int index = browser.Request->Filter_Index;
    const std::string patterns =
        index >= 1 && size_t(index) <= filters.size() ? filters[size_t(index - 1)].Patterns : std::string("*.*");
    std::error_code error;
    // With an error code given, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(browser.Folder, error)) {
        const std::string name = entry.path().filename().string();
        // Names that start with a dot are left out.
        if (name.empty() || name[0] == '.') continue;
        std::error_code kind_error;
        // Follows links, so a link to a folder can be entered like one. If the kind cannot be
        // told, the entry is treated as a file.
        const bool folder = entry.is_directory(kind_error);
        // Folders are kept whatever the filter says, since they are the way to move around; when a
        // folder is being chosen, files are not listed at all.
        if (folder || (!browser.Request->Choose_Folder && File_Name_Matches(name, patterns)))
            browser.Entries.push_back({name, folder});
    }
    std::sort(browser.Entries.begin(), browser.Entries.end(), name_before);
}

void enter_folder(Browser& browser, const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
    // On failure the browser stays in the folder it shows, with a message, so Folder and Entries
    // keep describing the same place. On success the path is absolute, with links and ".."
    // resolved.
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
        // "/home/me" becomes "/home/me/", while the root "/" already ends as required.
        if (browser.Answer.empty() || browser.Answer.back() != '/') browser.Answer += '/';
        return true;
    }
    std::string name = browser.Name;
    // An empty name leaves the browser open without a message.
    if (name.empty()) return false;
    std::filesystem::path path =
        name[0] == '/' ? std::filesystem::path(name) : std::filesystem::path(browser.Folder) / name;
    std::error_code error;
    // The name of a folder is entered instead of being accepted, and the field is cleared for a
    // file's name.
    if (std::filesystem::is_directory(path, error)) {
        enter_folder(browser, path);
        browser.Name[0] = 0;
        return false;
    }
    // Only the text of the path is tidied: "/a/b/../c.bin" becomes "/a/c.bin".
    std::string chosen = path.lexically_normal().string();
    // The name as typed is tried first, so an existing file without an extension can still be
    // chosen.
    if (!Platform_File_Exists(chosen)) chosen = With_Default_Extension(chosen, request.Default_Extension);
    // Tested after the extension was added, so the file looked for is the one that would be
    // returned.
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
    // At the root the parent path is the root itself, so the button has no further effect there.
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
                // Picking a file proposes its name; picking a folder leaves what was typed.
                if (!entry.Folder) snprintf(browser.Name, sizeof browser.Name, "%s", entry.Name.c_str());
                if (ImGui::IsMouseDoubleClicked(0)) {
                    if (entry.Folder) {
                        // Entering the folder refills Entries, which `entry` refers into. The path
                        // is therefore built first, the identity popped to stay balanced, and the
                        // loop left at once.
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
        // With this flag the field answers true on Enter only, not at each letter typed.
        if (ImGui::InputText("File name", browser.Name, sizeof browser.Name, ImGuiInputTextFlags_EnterReturnsTrue))
            accepted = accept_name(browser);
    }
    if (!request.Filters.empty()) {
        std::vector<std::string> descriptions;
        for (const FileFilter& filter : request.Filters) descriptions.push_back(filter.Description);
        // The request counts filters from 1 and the combo box from 0.
        int index = request.Filter_Index - 1;
        if (widget_combo("Files of type", index, descriptions)) {
            request.Filter_Index = index + 1;
            // The list is read again for the new patterns, which also clears the selection; the
            // name typed stays.
            list_folder(browser);
        }
    }
    if (!browser.Error.empty()) ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", browser.Error.c_str());
    const char* verb = request.Choose_Folder ? "Choose" : request.Save ? "Save" : "Open";
    if (ImGui::Button(verb, ImVec2(em * 5.0f, 0.0f))) accepted = accept_name(browser);
    ImGui::SameLine();
    // Ends the dialog without setting Chosen, which makes the result a cancel.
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
    // `shown` tells a browser that could not be opened apart from one that was cancelled, as both
    // return false.
    shown = Context_Ready && !In_Frame && !no_screen();
    if (!shown) return false;
    // The values follow the order of Browser's fields: no entry selected, and nothing chosen until
    // accept_name succeeds.
    Browser browser{&request, {}, {}, {}, -1, {}, {}, false};
    std::error_code error;
    std::filesystem::path start = request.Initial_Folder.empty() ? std::filesystem::current_path(error)
                                                                 : std::filesystem::path(request.Initial_Folder);
    // A file's path as the initial directory starts in its folder.
    if (!std::filesystem::is_directory(start, error) && std::filesystem::is_directory(start.parent_path(), error))
        start = start.parent_path();
    // Neither the initial folder nor its parent exists: the current directory is used.
    if (!std::filesystem::is_directory(start, error)) start = std::filesystem::current_path(error);
    // A proposed name with a folder in it starts there.
    std::filesystem::path proposed(request.File_Name);
    // This overrides the initial folder. A proposal of "/saves/a.bin" starts in "/saves" with
    // "a.bin" in the name field.
    if (proposed.has_parent_path() && std::filesystem::is_directory(proposed.parent_path(), error))
        start = proposed.parent_path();
    snprintf(browser.Name, sizeof browser.Name, "%s", proposed.filename().string().c_str());
    // An index out of range becomes 1. If there are no filters at all, list_folder still finds 1
    // out of range and uses "*.*".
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
    // Blocks until the dialog ends, so the browser on this stack frame outlives its use as the
    // dialog's context.
    Platform_Run_Modal(dialog);
    if (!browser.Chosen) return false;
    path = browser.Answer;
    return true;
}

}  // namespace

// Designated initialisers must follow the order in which UiBackend declares its members.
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
    Main_Context = make_context(window);
    // Needs the style of the context just made. With the library's default frame padding of 3 the
    // bar is 15 + 6 = 21 pixels high.
    Bar_Height = int(UI_FONT_SIZE + ImGui::GetStyle().FramePadding.y * 2.0f);
    Context_Ready = true;
}

void Sdl_Ui_Window_Destroyed()
{
    // The renderer binding lives in the main context, so it is released before that context goes.
    // Dialogs then close from the innermost outwards while the main context still exists, because
    // close_dialog_window switches back to it.
    Sdl_Ui_Renderer_Closed();
    if (!Context_Ready) return;
    while (!Dialog_Windows.empty()) close_dialog_window(Dialog_Windows.back());
    ImGui::SetCurrentContext(Main_Context);
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(Main_Context);
    Main_Context = nullptr;
    Context_Ready = false;
    Window = nullptr;
}

void Sdl_Ui_Renderer_Opened(SDL_Renderer* renderer)
{
    // A second call has no effect until Sdl_Ui_Renderer_Closed has run.
    if (!Context_Ready || Renderer_Ready) return;
    Renderer = renderer;
    ImGui::SetCurrentContext(Main_Context);
    ImGui_ImplSDLRenderer_Init(renderer);
    Renderer_Ready = true;
}

void Sdl_Ui_Renderer_Closed()
{
    // Makes a repeated call do nothing, as when the window is destroyed after its renderer was
    // already closed.
    if (!Renderer_Ready) return;
    ImGui::SetCurrentContext(Main_Context);
    ImGui_ImplSDLRenderer_Shutdown();
    Renderer_Ready = false;
    Renderer = nullptr;
}

bool Sdl_Ui_Owns_Window(SDL_Window* window)
{
    // Without this test a null argument would match Window while there is no main window.
    if (!window) return false;
    if (window == Window) return true;
    for (DialogWindow* dialog : Dialog_Windows)
        if (dialog->Window == window) return true;
    return false;
}

bool Sdl_Ui_In_Frame() { return In_Frame; }

int Sdl_Ui_Menu_Bar_Height() { return Platform_Menu_Bar_Height(); }

void Sdl_Ui_Take_Event(const SDL_Event& event)
{
    if (!Context_Ready) return;
    // A dialog's events go to its own context and return from here, so they do not become messages
    // of the main window.
    if (DialogWindow* dialog = dialog_window_of(event_window(event))) {
        if (event.type == SDL_KEYDOWN) dialog->Pressed_This_Frame.push_back(event.key.keysym.scancode);
        // Only a key pressed since the dialog's last frame has its release held back; others are
        // passed on at once.
        if (event.type == SDL_KEYUP && std::count(dialog->Pressed_This_Frame.begin(), dialog->Pressed_This_Frame.end(),
                                                  int(event.key.keysym.scancode))) {
            dialog->Late_Releases.push_back(event);
            return;
        }
        ImGui::SetCurrentContext(dialog->Context);
        ImGui_ImplSDL2_ProcessEvent(&event);
        ImGui::SetCurrentContext(Main_Context);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) dialog->Close_Pressed = true;
        return;
    }
    const Uint32 window = event_window(event);
    // Events of windows unknown here are dropped, while those without a window id go on to the
    // main window's context.
    if (window != 0 && window != SDL_GetWindowID(Window)) return;
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (!Platform_Window_Messages_On()) return;
    // Only noted here; Sdl_Ui_Draw closes the menus inside its next frame.
    if (In_Menu_Loop && event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
        Close_Menus = true;
    // While a dialog or menu is open, keys and right clicks post no messages, but changes of
    // focus, exposure and position still do.
    const bool modal = !Ui_Modal_Stack.empty() || In_Menu_Loop;
    switch (event.type) {
        case SDL_KEYDOWN: {
            if (modal) break;
            const int scan_code = Platform_Scan_Code_From_Sdl(event.key.keysym.scancode);
            // A key without a scan code in the program's terms sends nothing.
            if (scan_code == 0) break;
            const Uint16 mod = event.key.keysym.mod;
            // Left and right keys count alike, so Ctrl+Shift gives 2 + 1 = 3. Lock keys are left
            // out, since an accelerator needs exactly its own modifiers and Num Lock would
            // otherwise prevent a match.
            unsigned modifiers = 0;
            if (mod & KMOD_SHIFT) modifiers |= KEY_MODIFIER_SHIFT;
            if (mod & KMOD_CTRL) modifiers |= KEY_MODIFIER_CONTROL;
            if (mod & KMOD_ALT) modifiers |= KEY_MODIFIER_ALT;
            Platform_Post_Message({WINDOW_MESSAGE_KEY_DOWN, scan_code, int(modifiers)});
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            // A click that the interface wants, such as one on the menu bar, is not a click on the
            // picture.
            if (modal || event.button.button != SDL_BUTTON_RIGHT || ImGui::GetIO().WantCaptureMouse) break;
            const SDL_Rect picture = Sdl_Picture_Rect();
            int logical_width = 0, logical_height = 0;
            Sdl_Picture_Logical_Size(logical_width, logical_height);
            // The reverse of window_point: with 320 x 224 shown at 640 x 448 below a bar of 21,
            // the click (20, 61) gives (10, 20). A click outside the picture gives a place outside
            // it, so y 11 gives -5.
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
        // Level 0 is the outermost menu, so its submenus close with it. The stack is tested first
        // because that level must exist.
        if (!GImGui->OpenPopupStack.empty()) ImGui::ClosePopupToLevel(0, true);
        Popup_Tracking = false;
    }
    draw_menu_bar();
    draw_popup_menu();
    // Meant for menus of the bar opened by the user: a tracked popup, and menus already served by
    // the loop, do not count.
    if (!In_Menu_Loop && Ui_Modal_Stack.empty() && !Popup_Tracking && any_popup_open()) Menu_Opened_Flag = true;
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    In_Frame = false;
}

int Sdl_Ui_Message_Box(std::string_view text, std::string_view caption, unsigned flags)
{
    // -1 reports that no box could be shown: there is no context, a frame is open, or the driver
    // has no screen.
    if (!Context_Ready || In_Frame || no_screen()) return -1;
    MessageBoxState box{std::string(text), flags, -1};
    ModalDialog dialog;
    dialog.Title = std::string(caption);
    dialog.Draw = draw_message_box;
    dialog.Close = close_message_box;
    dialog.Context = &box;
    Platform_Run_Modal(dialog);
    // If the dialog ended without any answer, it gets the one that closing the box gives.
    if (box.Answer < 0) close_message_box(&box);
    return box.Answer;
}
