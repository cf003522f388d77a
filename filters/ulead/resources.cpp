// Vessmark's resources: its strings (GBK) and its configure dialog.
#include "filters/ulead/vessmark.h"

namespace filters::ulead {
namespace {

using platform::ulead::ControlKind;
using platform::ulead::DialogItemResource;
using platform::ulead::DialogResource;
using platform::ulead::StringResource;

// "字幕" is written as its GBK bytes.
constexpr StringResource kStrings[] = {
    {kStringOutOfMemory,
     "Insufficient memory. Please close other programs to free system resources and try again."},
    {kStringShortName, "Velluminar"},
    {kStringName, "Velluminar Filter"},
    {kStringGroupName, "Velluminar \xD7\xD6\xC4\xBB"},
    {kStringLevelRange, "The level must be between 1 - 100."},
    {kStringReaderMissing,
     "The title reader Dremlith.so is missing or incomplete: frames are copied without titles."},
    {kStringHelp,
     "Velluminar Filter paints the titles of the chosen title document into every frame. "
     "Distribution and level are kept for every key; they do not change the picture."},
    {kStringMenuText, "&Velluminar Filter"},
    {kStringGroupMenuText, "&Velluminar \xD7\xD6\xC4\xBB"},
};

constexpr DialogItemResource kConfigureItems[] = {
    {-1, ControlKind::Group, "Original"},
    {220, ControlKind::Picture, ""},
    {230, ControlKind::Custom, "", "CoolFramer40"},
    {288, ControlKind::Label, ""},
    {291, ControlKind::Button, "", "UL32IconBtn"},
    {293, ControlKind::Button, "", "UL32IconBtn"},
    {294, ControlKind::Button, "", "UL32IconBtn"},
    {-1, ControlKind::Group, "Preview"},
    {221, ControlKind::Picture, ""},
    {231, ControlKind::Custom, "", "CoolMover40"},
    {289, ControlKind::Label, ""},
    {292, ControlKind::Button, "", "UL32IconBtn"},
    {-1, ControlKind::Group, "Distribution"},
    {250, ControlKind::Radio, "&Uniform"},
    {251, ControlKind::Radio, "&Varied"},
    {280, ControlKind::Label, "&Level: (1..100)"},
    {260, ControlKind::Trackbar, ""},
    {210, ControlKind::Edit, ""},
    {270, ControlKind::UpDown, ""},
    {1, ControlKind::Button, "OK"},
    {2, ControlKind::Button, "Cancel"},
    {300, ControlKind::Button, "&Add..."},
    {295, ControlKind::Button, "&Help"},
};

constexpr DialogResource kDialogs[] = {
    {kConfigureDialog, "Velluminar Filter", kConfigureItems},
};

}  // namespace

const platform::ulead::ModuleResources kResources{kStrings, kDialogs};

}  // namespace filters::ulead
