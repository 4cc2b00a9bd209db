// The three ways the front end asks for a file: to save, to open, or a directory.
#include "app/app.h"

#include "platform/platform.h"

#include <cstring>
#include <string>

namespace {

// The browser with the written record: the caller's filter, index 1, the proposed name, the
// initial directory and title, the default extension.
int run_file_dialog(char* path, const char* initial_directory, const char* title, const char* filter,
                    const char* extension, bool save, bool choose_folder)
{
    if (Program_Dir[0]) Platform_Set_Current_Directory(Program_Dir);
    FileDialogRequest request;
    request.Title = title ? title : "";
    request.Filters = Parse_Filter(filter);
    request.Filter_Index = 1;
    request.Initial_Folder = initial_directory ? initial_directory : "";
    request.File_Name = path;
    request.Default_Extension = extension ? extension : "";
    request.Save = save;
    request.Choose_Folder = choose_folder;
    std::string chosen;
    if (!Platform_File_Dialog(request, chosen)) return 0;
    // Cut short, the path would name another file or folder: refused, the setting kept.
    if (chosen.size() >= SETTINGS_PATH_SIZE) {
        Platform_Message_Box(Path_Too_Long_Text(chosen, SETTINGS_PATH_SIZE - 1), request.Title,
                             MESSAGE_BOX_OK | MESSAGE_BOX_ICON_WARNING);
        return 0;
    }
    chosen.copy(path, chosen.size());
    path[chosen.size()] = 0;
    return 1;
}

// An empty proposal becomes "default." and the extension.
void propose_default(char* path, const char* extension)
{
    std::snprintf(path, SETTINGS_PATH_SIZE, "default.%s", extension ? extension : "");
}

}  // namespace

std::string Path_Too_Long_Text(std::string_view path, size_t limit)
{
    return "The path is too long: at most " + std::to_string(limit) + " characters.\n" +
           std::string(path.substr(0, 80)) + "...";
}

std::vector<FileFilter> Parse_Filter(const char* filter)
{
    std::vector<FileFilter> filters;
    std::string_view rest = filter ? filter : "";
    while (!rest.empty()) {
        const size_t bar = rest.find('|');
        FileFilter entry;
        entry.Description = std::string(rest.substr(0, bar));
        if (bar == std::string_view::npos) {
            entry.Patterns = "*.*";
            rest = {};
        } else {
            rest.remove_prefix(bar + 1);
            const size_t next = rest.find('|');
            entry.Patterns = std::string(rest.substr(0, next));
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        }
        filters.push_back(std::move(entry));
    }
    return filters;
}

int Save_File_Dialog(char* path, const char* initial_directory, const char* title, const char* filter,
                     const char* extension)
{
    if (!path[0]) propose_default(path, extension);
    return run_file_dialog(path, initial_directory, title, filter, extension, true, false);
}

int Open_File_Dialog(char* path, const char* initial_directory, const char* title, const char* filter,
                     const char* extension)
{
    if (!path[0]) propose_default(path, extension);
    return run_file_dialog(path, initial_directory, title, filter, extension, false, false);
}

int Choose_Directory_Dialog(char* path, const char* initial_directory, const char* title, const char* filter,
                            const char* extension)
{
    propose_default(path, extension);
    if (!run_file_dialog(path, initial_directory, title, filter, extension, true, true)) return 0;
    // The folder of whatever was chosen, with its separator: the last one after the first
    // character.
    const size_t length = std::strlen(path);
    for (size_t i = length; i-- > 1;)
        if (path[i] == '/' || path[i] == '\\') {
            path[i + 1] = 0;
            return 1;
        }
    return 0;
}
