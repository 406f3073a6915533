// What Windows shows of each program beyond its windows, read from the built files through the
// system's own readers, as the loader and Explorer read them: the manifest as an activation
// context, the version information as the file's Properties do, and the program icon.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ownership.h"

namespace {

// Kind decides whether the manifest checks expect common controls and DPI awareness, and whether a
// program gets the icon tests.
enum class Kind { Window, Console };

struct Program {
    const char* file;
    const char* description;
    Kind kind;
};

// One line per program that is built.
const std::vector<Program> Programs = {
    {"extract.exe", "Orbelin CD extraction menu", Kind::Window},
    {"editor.exe", "Orbelin extraction menu editor", Kind::Window},
    {"orbelin.exe", "Orbelin data file tool", Kind::Console},
    {"unrar32.exe", "Orbelin archive unpacker", Kind::Window}, // also unace.exe and pkunzip.exe
};

// gtest calls PrintTo to show a parameter, so failures name the program by its file rather than
// printing raw bytes.
void PrintTo(const Program& program, std::ostream* out) { *out << program.file; }

// Only window programs are passed to the icon tests; the console program is left out.
std::vector<Program> WindowPrograms()
{
    std::vector<Program> windowPrograms;
    std::copy_if(Programs.begin(), Programs.end(), std::back_inserter(windowPrograms),
                 [](const Program& program) { return program.kind == Kind::Window; });
    return windowPrograms;
}

// Joins the program's file name to the BIN_DIR folder with a backslash.
std::string PathOf(const Program& program) { return std::string(BIN_DIR) + "\\" + program.file; }

// Test names may not contain dots, so extract.exe becomes extract_exe.
std::string TestName(const ::testing::TestParamInfo<Program>& info)
{
    std::string name = info.param.file;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

// Formats the GUID in lower case with braces, the form the expected list is written in, so the
// sorted strings compare directly.
std::string GuidText(const GUID& id)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                  id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

// Characters at or above 0x80 become '?', which is enough for the ASCII identities and setting
// values compared here.
std::string Narrow(const wchar_t* text)
{
    std::string narrow;
    for (; *text; ++text)
        narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
    return narrow;
}

class Manifest : public ::testing::TestWithParam<Program> {
protected:
    // Builds an activation context from the manifest resource with id 1 of the program file. A
    // failure stops the test before any query uses the context.
    void SetUp() override
    {
        const std::string path = PathOf(GetParam());
        ACTCTXA request{};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = path.c_str();
        request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
        context = CreateActCtxA(&request);
        ASSERT_NE(context, INVALID_HANDLE_VALUE)
            << path << " has no manifest the system accepts at type 24, id 1; error " << GetLastError();
    }

    // Released only when creation succeeded, so a failed SetUp leaves nothing to free.
    void TearDown() override
    {
        if (context != INVALID_HANDLE_VALUE)
            ReleaseActCtx(context);
    }

    // The answer to a query, at least as large as Info: zeros where the system wrote nothing.
    template <typename Info>
    std::vector<BYTE> Query(ULONG infoClass, DWORD index = 0)
    {
        // Index 0 means the context as a whole and passes no sub-instance; assembly queries pass
        // indices counted from 1.
        DWORD* subInstance = index ? &index : nullptr;
        SIZE_T needed = 0;
        // The first call only reports the size it needs. The buffer is then made at least
        // sizeof(Info), so As can read a whole Info even when the system needs less.
        QueryActCtxW(0, context, subInstance, infoClass, nullptr, 0, &needed);
        std::vector<BYTE> info(std::max<std::size_t>(needed, sizeof(Info)));
        if (!QueryActCtxW(0, context, subInstance, infoClass, info.data(), info.size(), &needed))
            ADD_FAILURE() << "activation context query " << infoClass << " failed, error " << GetLastError();
        return info;
    }

    template <typename Info>
    static const Info& As(const std::vector<BYTE>& info)
    {
        // Reads the buffer's start as an Info. The buffer must come from Query, which guarantees
        // at least that many bytes.
        return *reinterpret_cast<const Info*>(info.data());
    }

    // The identities of the program and of the assemblies it depends on, such as
    // Microsoft.Windows.Common-Controls,processorArchitecture="x86",...,version="6.0.2600.2982".
    std::vector<std::string> AssemblyIdentities()
    {
        using Details = ACTIVATION_CONTEXT_DETAILED_INFORMATION;
        using Assembly = ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION;
        const auto details = Query<Details>(ActivationContextDetailedInformation);
        std::vector<std::string> identities;
        // Indices run from 1 to ulAssemblyCount inclusive, and entries with no encoded identity
        // are skipped.
        for (DWORD index = 1; index <= As<Details>(details).ulAssemblyCount; ++index) {
            const auto assembly = Query<Assembly>(AssemblyDetailedInformationInActivationContext, index);
            if (const wchar_t* identity = As<Assembly>(assembly).lpAssemblyEncodedAssemblyIdentity)
                identities.push_back(Narrow(identity));
        }
        return identities;
    }

    HANDLE context = INVALID_HANDLE_VALUE;
};

TEST_P(Manifest, RunsAsInvokerSoNoUacPromptEverAppears)
{
    using RunLevel = ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION;
    const auto info = Query<RunLevel>(RunlevelInformationInActivationContext);
    const auto& level = As<RunLevel>(info);
    EXPECT_EQ(level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(level.UiAccess, 0u);
}

TEST_P(Manifest, SupportsEveryWindowsFromVistaTo11)
{
    const auto info = Query<DWORD>(CompatibilityInformationInActivationContext);
    const DWORD count = As<DWORD>(info);
    // Windows 10 1903 and Wine add a 64-bit MaxVersionTested to each element, which MinGW's
    // header lacks: 8 + 32 bytes each instead of 4 + 20.
    const bool withMaxVersion = info.size() == 8 + 32 * count;
    // The layout is chosen by total size. With count 5, the wider form is 8 + 32 × 5 = 168 bytes
    // and the narrower 4 + 20 × 5 = 104. Any other size fails the next assertion.
    const std::size_t first = withMaxVersion ? 8 : 4, elementSize = withMaxVersion ? 32 : 20;
    ASSERT_EQ(info.size(), first + elementSize * count);
    std::vector<std::string> systems;
    for (DWORD i = 0; i < count; ++i) {
        COMPATIBILITY_CONTEXT_ELEMENT element;
        // Copies only the fields this header declares, taken from each element's start; the stride
        // skips the extra bytes.
        std::memcpy(&element, info.data() + first + elementSize * i, sizeof element);
        if (element.Type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
            systems.push_back(GuidText(element.Id));
    }
    // Sorted so the result does not depend on the order the manifest lists the systems; the
    // expected list is sorted by GUID text.
    std::sort(systems.begin(), systems.end());
    const std::vector<std::string> vistaTo11 = {
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // 8.1
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // 8
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // 10 and 11
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}", // Vista
    };
    EXPECT_EQ(systems, vistaTo11);
}

TEST_P(Manifest, WindowProgramsAndOnlyThemUseCommonControls6)
{
    // The trailing comma makes this match the assembly name exactly, not a longer name that begins
    // the same way.
    const std::string commonControls = "Microsoft.Windows.Common-Controls,";
    std::vector<std::string> found;
    for (const auto& identity : AssemblyIdentities())
        if (identity.compare(0, commonControls.size(), commonControls) == 0)
            found.push_back(identity);
    if (GetParam().kind == Kind::Console) {
        EXPECT_EQ(found, std::vector<std::string>{});
        return;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found.front().find("version=\"6."), std::string::npos) << found.front();
}

TEST_P(Manifest, WindowProgramsAndOnlyThemAreSystemDpiAware)
{
    wchar_t value[16] = {};
    SIZE_T written = 0;
    // Looks up the setting in the default settings namespace; the call returns false when the
    // manifest does not declare it.
    const bool declared = QueryActCtxSettingsW(0, context, nullptr, L"dpiAware", value, 16, &written);
    if (GetParam().kind == Kind::Console) {
        EXPECT_FALSE(declared) << "dpiAware is " << Narrow(value);
        return;
    }
    ASSERT_TRUE(declared) << "no dpiAware in the Windows settings namespace; error " << GetLastError();
    EXPECT_EQ(Narrow(value), "true");
}

INSTANTIATE_TEST_SUITE_P(Programs, Manifest, ::testing::ValuesIn(Programs), TestName);

class VersionInformation : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override
    {
        const std::string path = PathOf(GetParam());
        DWORD ignored = 0;
        // A size of zero means the file has no version block; the buffer takes exactly the size
        // reported.
        block.resize(GetFileVersionInfoSizeA(path.c_str(), &ignored));
        ASSERT_FALSE(block.empty()) << path << " has no version information; error " << GetLastError();
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, block.size(), block.data()));
    }

    // The value at path, empty when there is none.
    std::pair<const void*, UINT> Value(const std::string& path)
    {
        void* value = nullptr;
        UINT size = 0;
        // A failed lookup gives a null pointer and size 0, which the tests assert against.
        if (!VerQueryValueA(block.data(), path.c_str(), &value, &size))
            return {nullptr, 0};
        return {value, size};
    }

    std::vector<char> block;
};

TEST_P(VersionInformation, NumbersAreVersion1_2)
{
    // The root path "\\" yields the fixed-size file information.
    const auto [value, size] = Value("\\");
    ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    // The high word holds the major version and the low word the minor, so 1.2 is 0x00010002; the
    // build and revision words are zero.
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0u);
    EXPECT_EQ(fixed.dwProductVersionMS, 0x00010002u);
    EXPECT_EQ(fixed.dwProductVersionLS, 0u);
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_P(VersionInformation, PropertiesShowOrbelinByThandry)
{
    const auto [value, size] = Value("\\VarFileInfo\\Translation");
    ASSERT_GE(size, 4u);
    // The first translation is a pair of words, language then code page, which together name the
    // string table.
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0409) << "language: US English";
    EXPECT_EQ(translation[1], 1252) << "code page: Western, in which the ownership notice is written";
    char table[40];
    // Each word becomes four hex digits, so 0x0409 and 1252 give \StringFileInfo\040904e4\.
    std::snprintf(table, sizeof table, "\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);

    const Program& program = GetParam();
    const struct {
        const char* name;
        std::string expected;
    } fields[] = {
        {"ProductName", "Orbelin"},
        {"FileDescription", program.description},
        {"FileVersion", "1.2"},
        {"ProductVersion", "1.2"},
        {"CompanyName", "Thandry"},
        {"LegalCopyright", ORBELIN_OWNERSHIP_NOTICE},
        {"OriginalFilename", program.file},
    };
    for (const auto& field : fields) {
        const auto [text, length] = Value(table + std::string(field.name));
        ASSERT_NE(text, nullptr) << "no " << field.name;
        EXPECT_EQ(std::string(static_cast<const char*>(text)), field.expected) << field.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, VersionInformation, ::testing::ValuesIn(Programs), TestName);

#pragma pack(push, 2)
// Mirrors one entry of an icon group resource. Packing to 2 keeps it at 14 bytes, so entries line
// up as they lie in the resource.
struct IconGroupEntry {
    BYTE width; // 0 for 256
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
    IconGroupEntry entries[1];
};
#pragma pack(pop)

// A PNG of a simple drawing with few colours packs to a few KB; the extractor is read from a CD.
constexpr std::size_t PngBudget = 8 * 1024;

// Reads four bytes most significant first, the byte order PNG uses for its header fields.
std::uint32_t BigEndian32(const BYTE* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

// Called once per resource name. A numbered name becomes '#' followed by the number, and the
// vector arrives through the LONG_PTR parameter. Returning TRUE continues the enumeration.
BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names)
{
    reinterpret_cast<std::vector<std::string>*>(names)->push_back(
        IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name);
    return TRUE;
}

class ProgramIcon : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override
    {
        const std::string path = PathOf(GetParam());
        // Loaded only as a data file and image resource, so none of the program's code runs while
        // its resources are read.
        module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr) << path << "; error " << GetLastError();
    }

    void TearDown() override
    {
        if (module)
            FreeLibrary(module);
    }

    std::pair<const BYTE*, DWORD> Resource(const char* name, const char* type)
    {
        HRSRC found = FindResourceA(module, name, type);
        if (!found)
            return {nullptr, 0};
        // The pointer points into the loaded module and stays valid until TearDown frees it.
        return {static_cast<const BYTE*>(LockResource(LoadResource(module, found))), SizeofResource(module, found)};
    }

    HMODULE module = nullptr;
};

// The shell shows the first icon group; the windows load MAINICON.
TEST_P(ProgramIcon, MainIconIsTheFirstIconGroup)
{
    std::vector<std::string> groups;
    EnumResourceNamesA(module, RT_GROUP_ICON, CollectName, reinterpret_cast<LONG_PTR>(&groups));
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front(), "MAINICON");
}

TEST_P(ProgramIcon, Holds16To256PixelImagesAsPng)
{
    const auto [group, groupSize] = Resource("MAINICON", RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    ASSERT_GE(groupSize, offsetof(IconGroupHeader, entries));
    const auto& header = *reinterpret_cast<const IconGroupHeader*>(group);
    ASSERT_EQ(header.type, 1);
    // The group must be exactly the header plus count entries; with four images that is 6 + 4 × 14
    // = 62 bytes.
    ASSERT_EQ(groupSize, offsetof(IconGroupHeader, entries) + header.count * sizeof(IconGroupEntry));

    std::vector<int> sizes;
    for (WORD i = 0; i < header.count; ++i) {
        const IconGroupEntry& entry = header.entries[i];
        const int size = entry.width ? entry.width : 256;
        sizes.push_back(size);
        SCOPED_TRACE(std::to_string(size) + " pixels");
        EXPECT_EQ(entry.height, entry.width);
        const auto [image, imageSize] = Resource(MAKEINTRESOURCEA(entry.id), RT_ICON);
        ASSERT_NE(image, nullptr);
        // The size the group records for each image must match the RT_ICON resource found under
        // its id.
        ASSERT_EQ(imageSize, entry.bytes);
        // At least 40 bytes, so the 8-byte signature and the IHDR fields up to offset 25 can be
        // read.
        ASSERT_GE(imageSize, 40u);

        // Every image a PNG: Windows reads them at every size since Vista, and the program is
        // read from a CD at every start (a 48-pixel bitmap alone takes 9 KB).
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(image), 8), "\x89PNG\r\n\x1a\n");
        // IHDR: width, height, bit depth, colour type; icons take 8-bit RGBA only.
        EXPECT_EQ(BigEndian32(image + 16), static_cast<std::uint32_t>(size));
        EXPECT_EQ(BigEndian32(image + 20), static_cast<std::uint32_t>(size));
        EXPECT_EQ(image[24], 8);
        EXPECT_EQ(image[25], 6);
        EXPECT_LE(imageSize, PngBudget);
        // The system decodes each image as an icon at its own size, and the handle is freed again
        // at once.
        HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(image), imageSize, TRUE, 0x00030000, size, size, 0);
        EXPECT_NE(icon, nullptr) << "the system cannot read the image";
        if (icon)
            DestroyIcon(icon);
    }
    std::sort(sizes.begin(), sizes.end());
    // Sorted, the sizes must be exactly 16, 32, 48 and 256, each once.
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
}

INSTANTIATE_TEST_SUITE_P(WindowPrograms, ProgramIcon, ::testing::ValuesIn(WindowPrograms()), TestName);

} // namespace
