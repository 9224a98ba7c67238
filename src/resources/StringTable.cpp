#include "resources/StringTable.h"

#include <algorithm>
#include <array>

namespace lfb {
namespace {

struct Entry {
    int number;
    const char* text;
};

// The program's numbered message texts. Numbers 21, 85, 88 and 89 are not used.
constexpr Entry kEntries[] = {
    {1, "LeafBooks Error"},
    {2, "Open a LeafBook File"},
    {3, "Can not create temporary files !"},
    {4, "Error when writing temporary file."},
    {5, "No more memory is available. Please stop other applications and retry."},
    {6, "Unable to read file \"%s\" from disk. Possibly too large a file."},
    {7, "Save As A Text File"},
    {8, "Replace Current \"%s\"?"},
    {9, "File Changed"},
    {10, "Unable to write file \"%s\" to disk"},
    {11, "Untitled file has changed.  Save?"},
    {12, "File \"%s\" has changed.  Save?"},
    {13, "Printing has been cancelled."},
    {14, "Now printing page %d"},
    {15, "Topic Changed"},
    {16, "Topic \"%s\" has changed.  Save?"},
    {17, "Unable to create Topic editor."},
    {18, "LeafBooks Insert Jump"},
    {19, "You can not insert jumps from a LeafBook to a topic in another Leafbook !"},
    {20, "You can drag only one item onto a topic being edited !"},
    {22, "Page %d"},
    {23, "Error encountered when setting abort procedure."},
    {24, "LeafBooks Help Creator"},
    {25, "Enter Title for Help Window"},
    {26, "Error occurred when opening %s file : %s"},
    {27, "Can not open %s file '%s' for writing !"},
    {28, "Error occurred when writing to %s file : %s"},
    {29, "Error occurred when creating %s file : %s"},
    {30, "Error occurred when deleting %s file : '%s' !"},
    {31, "Writing Contents"},
    {32, "Compiling the project"},
    {33, "Help File '%s' not found due to unknown error !\n"},
    {34, "HELP file '%s' was successfully created. Do you want to test it now ?"},
    {35, "In File Manager, please associate HPJ filename extension with the Help Compiler, then retry. Currently there is no association for HPJ files."},
    {36, "Error occurred when searching for the Help Compiler location."},
    {37, "WARNING : File Manager association for Help Compiler assumes that it is in DOS path. If not, it will not run. Do you want to continue ?"},
    {38, "Error %d occurred when starting Help Compiler."},
    {39, "Started Help compilation in a DOS Window.\nPress Ok after it finishes, to analyze the results."},
    {40, "Could not run help compiler!\nHelp compiler is probably not on your DOS path. Make sure that you associate correct full file name of the Help compiler in the file manager."},
    {41, "Errors occurred during help compilation."},
    {42, "Warnings occurred during help compilation."},
    {43, "Help Compilation Results : %s"},
    {44, "Invalid LeafCommand found in topic '%s' in line '%s'"},
    {45, "List Of Topics"},
    {46, "Leafbook '%s' has not been saved.  Save?"},
    {47, "Leafbook '%s' has changed.  Save?"},
    {48, "Save a leafbook File"},
    {49, "Leafbook file '%s' exists !\n\nDo you want to overwrite it ?"},
    {50, "Add A Topic"},
    {51, "Enter Topic Name"},
    {52, "Topic '%s' already exists !"},
    {53, "Do you really want to delete topic '%s' ?"},
    {54, "Do you really want to delete selected topics ?"},
    {55, "Topic '%s' is being edited ! Close before deleting."},
    {56, "Topic '%s' is being edited ! Close before renaming."},
    {57, "You can only open one topic at a time."},
    {58, "You can only rename one topic at a time."},
    {59, "Print All Items"},
    {60, "Print Selected Topics"},
    {61, "Enter Title for printout"},
    {62, "Rename A Topic"},
    {63, "Enter New Topic Name"},
    {64, "***Warning*** Topic '%s' not found ! continuing.\n"},
    {65, "Import Topics From A Text File"},
    {66, "Enter an identifying line which precedes each topic"},
    {67, "File '%s' has no topics."},
    {68, "File '%s' is not a text file."},
    {69, "Topic '%s' size is more than 32767. Can not continue !"},
    {70, "Duplicate topic name found '%s'. Skipping the topic. Continue ?"},
    {71, "Help File '%s' not found !\nYou must create it first by Menu Tools-Create Help."},
    {72, "Merge To A Text File"},
    {73, "Text file '%s' exists !\n\nDo you want to overwrite it ?"},
    {74, "Old version file detected. Converting it to new format. Hope you have preserved a copy, in case conversion fails.\nDo you wish to continue ?"},
    {75, "File '%s' is not recognized as a LeafBooks file supported by this version of LeafBooks program."},
    {76, "LeafBooks file '%s' seems corrupted."},
    {77, "Duplicate Topic found. LeafBooks file '%s' seems corrupted."},
    {78, "(%s) : Topic '%s' already exists !\nDo you want to replace it ?"},
    {79, "Topic '%s' is being edited ! Can not delete."},
    {80, "Can not find '%s' !"},
    {81, "Temporary"},
    {82, "Topic"},
    {83, "Project"},
    {84, "Writing Topics"},
    {86, "Open A Text File For Viewing"},
    {87, "Error %d occurred in registration during help compilation"},
};

} // namespace

const char* StringTableText(int number) {
    const auto* end = std::end(kEntries);
    const auto* it = std::lower_bound(std::begin(kEntries), end, number,
                                      [](const Entry& e, int n) { return e.number < n; });
    return it != end && it->number == number ? it->text : nullptr;
}

} // namespace lfb
