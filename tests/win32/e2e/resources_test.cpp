// Reads VARDOSA.exe's resources back the way Windows' shell and loader do:
// the icon group that Explorer shows, the version record of the file's
// properties, the manifest that picks the controls' look and the DPI mode,
// and the picture the window draws.
//   resources_test VARDOSA.exe
// One "ok ..." or "FAIL ..." line per check; exits 1 on any failure.
#ifndef UNICODE
#define UNICODE // the RT_* resource types as wide strings
#endif
#include <windows.h>

#include "wintext.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using win32test::utf8;
using win32test::windowsPath;

// Shared tally: check() is the one place that raises it, and wmain turns a nonzero value into exit
// code 1.
int failures = 0;

// Returns the condition it was given, so a caller can report a failure and also stop before code
// that depends on it, as checkIcon does before copying out the header.
bool check(bool passed, const std::string &what, const std::string &detail = {})
{
    if (passed) {
        std::printf("ok %s\n", what.c_str());
    } else {
        ++failures;
        std::printf("FAIL %s%s%s\n", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    }
    return passed;
}

// A view into the loaded module, not a copy: nothing here frees it, and it must not be used after
// wmain calls FreeLibrary. A resource that isn't found gives null and size 0, so callers test the
// size before they read.
struct Blob
{
    const BYTE *data = nullptr;
    DWORD size = 0;
};

Blob resource(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    // LockResource merely turns the handle into a pointer; there is no matching unlock or free to
    // call.
    return {static_cast<const BYTE *>(LockResource(loaded)), SizeofResource(module, found)};
}

// The names (IDs, or strings) of every resource of a type.
std::vector<std::wstring> resourceNames(HMODULE module, LPCWSTR type)
{
    std::vector<std::wstring> names;
    // The API takes a plain function pointer, so the lambda can't capture; the vector's address
    // travels through the LONG_PTR argument instead. A type with no resources leaves the vector
    // empty.
    EnumResourceNamesW(
        module, type,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) -> BOOL {
            auto &out = *reinterpret_cast<std::vector<std::wstring> *>(list);
            // An integer ID is carried in the pointer value itself, so it has to be told apart
            // before anything reads it as a string. ID 30001 becomes "#30001", the form the checks
            // compare with.
            out.push_back(IS_INTRESOURCE(name)
                              ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name))
                              : std::wstring(name));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&names));
    return names;
}

std::string joined(const std::vector<std::wstring> &names)
{
    std::string out;
    for (auto &n : names)
        out += (out.empty() ? "" : ", ") + utf8(n);
    // An empty list still gives the failure message something to say.
    return out.empty() ? "none" : out;
}

#pragma pack(push, 2)
// An icon group as stored in RT_GROUP_ICON: the .ico header with resource
// IDs in place of file offsets.
struct GroupEntry
{
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    // Default alignment would pad the struct from 14 bytes to 16 because of the DWORD. The pack(2)
    // keeps it at 14, so header and entry make 6 + 14 = 20 bytes, the exact size checkIcon
    // expects.
    WORD id;
};
struct GroupHeader
{
    WORD reserved, type, count;
};
#pragma pack(pop)

void checkIcon(HMODULE module)
{
    std::vector<std::wstring> groups = resourceNames(module, RT_GROUP_ICON);
    check(groups.size() == 1 && groups[0] == L"#1", "icon group 1 is the only icon group",
          "the groups are " + joined(groups));
    Blob group = resource(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    // Both copies below read 20 bytes from the resource, so a missing or shorter group ends the
    // function here.
    if (!check(group.size >= sizeof(GroupHeader) + sizeof(GroupEntry),
               "icon group 1 holds an entry", std::to_string(group.size) + " bytes"))
        return;
    GroupHeader header;
    // Copied rather than cast, which asks nothing of the data's alignment: the entry starts at
    // byte 6, which puts its DWORD at byte 14.
    std::memcpy(&header, group.data, sizeof header);
    // Type 1 marks icons, where 2 would be cursors. The exact size also rejects trailing bytes
    // after the single entry.
    check(header.reserved == 0 && header.type == 1 && header.count == 1
              && group.size == sizeof header + sizeof(GroupEntry),
          "icon group 1 is an icon directory of one image",
          "type " + std::to_string(header.type) + ", " + std::to_string(header.count) + " images");
    GroupEntry entry;
    std::memcpy(&entry, group.data + sizeof header, sizeof entry);
    check(entry.id == 30001, "its image is icon 30001", "it is " + std::to_string(entry.id));

    std::vector<std::wstring> images = resourceNames(module, RT_ICON);
    check(images.size() == 1 && images[0] == L"#30001", "icon 30001 is the only icon image",
          "the images are " + joined(images));
    Blob image = resource(module, MAKEINTRESOURCEW(30001), RT_ICON);
    // The test for zero keeps a missing image from matching an entry that itself gives 0 bytes.
    check(image.size != 0 && image.size == entry.bytesInRes,
          "icon 30001 has the size its group gives",
          std::to_string(image.size) + " against " + std::to_string(entry.bytesInRes));
    // The shell's own choice for a 32x32 icon, and the image as an icon.
    int chosen =
        LookupIconIdFromDirectoryEx(const_cast<BYTE *>(group.data), TRUE, 32, 32, LR_DEFAULTCOLOR);
    check(chosen == 30001, "Windows picks icon 30001 from the group",
          "it picks " + std::to_string(chosen));
    // With no image the handle stays null and the check below reports it. Width and height 0,
    // without LR_DEFAULTSIZE, keep the image's own size.
    HICON icon = image.size ? CreateIconFromResourceEx(const_cast<BYTE *>(image.data), image.size,
                                                       TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR)
                            : nullptr;
    check(icon != nullptr, "icon 30001 makes an icon");
    if (icon)
        DestroyIcon(icon);
}

std::wstring versionString(const std::vector<BYTE> &info, const wchar_t *name)
{
    // The block name is language 0409 followed by code page 04B0, the pair checkVersion requires
    // of the translation. Strings stored under another pair come back as "<missing>".
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value)
        return L"<missing>";
    std::wstring text(static_cast<const wchar_t *>(value), length);
    // The length counts the terminating null: "VARDOSA" arrives as 8 characters and would not
    // equal the 7 expected until the null is dropped.
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

void checkVersion(const std::wstring &exe)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    if (!check(size != 0, "the executable has a version record"))
        return;
    std::vector<BYTE> info(size);
    GetFileVersionInfoW(exe.c_str(), 0, size, info.data());

    void *value = nullptr;
    UINT length = 0;
    // This length is in bytes, 4 for one language and code page pair. Two pairs give 8, which is
    // enough to read the first one but fails the check for exactly one below.
    bool translated =
        VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length) && length >= 4;
    WORD language = translated ? static_cast<WORD *>(value)[0] : 0;
    WORD codePage = translated ? static_cast<WORD *>(value)[1] : 0;
    char pair[32];
    std::snprintf(pair, sizeof pair, "%04X/%04X", language, codePage);
    check(translated && length == 4 && language == 0x0409 && codePage == 0x04B0,
          "its one translation is 0409/04B0 (US English, Unicode)", std::string("it is ") + pair);

    struct Field
    {
        const wchar_t *name, *value;
    } fields[] = {
        {L"FileDescription", L"VARDOSA"}, {L"FileVersion", L"1.00"},
        {L"ProductVersion", L"1.00"},     {L"ProductName", L"VARDOSA"},
        {L"InternalName", L"VARDOSA"},    {L"OriginalFilename", L"VARDOSA.exe"},
    };
    for (const auto &f : fields) {
        std::wstring text = versionString(info, f.name);
        check(text == f.value, utf8(f.name) + " is \"" + utf8(f.value) + "\"",
              "it is \"" + utf8(text) + "\"");
    }

    VS_FIXEDFILEINFO *fixed = nullptr;
    if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed) {
        // Each MS half holds major and minor in its high and low words, so 0x00010000 is 1.0; the
        // LS halves hold the last two numbers, both 0.
        check(fixed->dwSignature == 0xFEEF04BD && fixed->dwFileVersionMS == 0x00010000
                  && fixed->dwFileVersionLS == 0 && fixed->dwProductVersionMS == 0x00010000
                  && fixed->dwProductVersionLS == 0,
              "the numeric file and product versions are 1.0.0.0");
        check(fixed->dwFileType == VFT_APP && fixed->dwFileOS == VOS_NT_WINDOWS32,
              "the record calls the file an application for Windows NT");
    } else {
        // Without this a record lacking its fixed part would skip both checks above and count no
        // failure.
        check(false, "the version record has its fixed part");
    }
}

void checkManifest(HMODULE module, const std::wstring &exe)
{
    std::vector<std::wstring> manifests = resourceNames(module, RT_MANIFEST);
    check(manifests.size() == 1 && manifests[0] == L"#1", "manifest 1 is the only manifest",
          "the manifests are " + joined(manifests));
    Blob manifest = resource(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    std::string text(reinterpret_cast<const char *>(manifest.data), manifest.size);
    // These are plain substring searches, not XML parsing: the quotes and spacing must match
    // exactly, so the same attribute in single quotes would fail.
    struct Mention
    {
        const char *what, *text;
    } mentions[] = {
        {"the manifest asks for Common Controls 6", "name=\"Microsoft.Windows.Common-Controls\""},
        {"the manifest names version 6.0.0.0 of them", "version=\"6.0.0.0\""},
        {"the manifest declares PerMonitorV2 DPI awareness", "PerMonitorV2"},
    };
    for (const auto &m : mentions)
        check(text.find(m.text) != std::string::npos, m.what);

    // What the loader does with it at start: a manifest that does not parse
    // stops the program from starting at all, with a side-by-side error.
    ACTCTXW context{};
    context.cbSize = sizeof context;
    // Tells the call that lpResourceName is filled in; lpSource is then the executable whose
    // manifest resource is read.
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = exe.c_str();
    context.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE activation = CreateActCtxW(&context);
    check(activation != INVALID_HANDLE_VALUE, "the manifest makes an activation context",
          "error " + std::to_string(GetLastError()));
    // Failure is INVALID_HANDLE_VALUE rather than null, so a null test would not catch it.
    if (activation != INVALID_HANDLE_VALUE)
        ReleaseActCtx(activation);
}

void checkPicture(HMODULE module)
{
    Blob picture = resource(module, MAKEINTRESOURCEW(2), RT_RCDATA);
    // The size is tested first so that memcmp never reads a missing or too short resource.
    check(picture.size > 6 && std::memcmp(picture.data, "GIF89a", 6) == 0,
          "RCDATA 2 is a GIF89a image", std::to_string(picture.size) + " bytes");
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    // Unbuffered, so the lines already printed survive if a later check crashes.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // --field FILE NAME VALUE: one string of FILE's version record (the
    // installer's, for its test), as the Explorer reads it.
    if (argc == 5 && std::wstring(argv[1]) == L"--field") {
        std::wstring file = windowsPath(argv[2]);
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
        std::vector<BYTE> info(size);
        // A size of 0 means there is no version record; the && then skips the read, and
        // versionString is not called on an empty buffer.
        const bool read = size && GetFileVersionInfoW(file.c_str(), 0, size, info.data());
        const std::wstring text = read ? versionString(info, argv[3]) : L"";
        check(text == argv[4], utf8(argv[3]) + " is \"" + utf8(argv[4]) + "\"",
              "it is \"" + utf8(text) + "\"");
        return failures ? 1 : 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: resources_test VARDOSA.exe | --field FILE NAME VALUE\n");
        // Exit code 2 tells wrong usage apart from a failed check, which gives 1.
        return 2;
    }
    std::wstring exe = windowsPath(argv[1]);
    // Maps the file for its resources without running its code or loading its imports.
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!check(module != nullptr, "the executable loads as a resource file",
               "error " + std::to_string(GetLastError())))
        return 1;
    checkIcon(module);
    // Takes the path, not the module, because the version functions open the file themselves.
    checkVersion(exe);
    checkManifest(module, exe);
    checkPicture(module);
    // Has to follow the last check, since the blobs point into this mapping.
    FreeLibrary(module);
    std::printf("%d failed\n", failures);
    return failures ? 1 : 0;
}
