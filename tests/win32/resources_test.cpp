// The compiled resources as the program reads them: Shift-JIS through the ANSI calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "window/program_entry_win.h"

namespace {

// MAKELANGID packs the sublanguage into the high bits, giving 0x0411. JapaneseResource passes this
// language to its lookups.
constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
// GetMenuState can return other bits as well. ExpectMenu masks its result with this set, so the
// expected states need to list just these flags.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR;

// A null name gives the handle of the running executable, so the resources must be linked into the
// test program itself.
HINSTANCE Module() { return GetModuleHandleA(nullptr); }

// The 120-byte buffer leaves room for 119 bytes and the terminator. The longest text in kStrings
// has 100 bytes, so none of them is cut. A missing string makes LoadStringA return 0, which
// becomes an empty result.
std::string LoadString120(UINT id) {
  char text[120];
  int length = LoadStringA(Module(), id, text, sizeof text);
  return std::string(text, length > 0 ? length : 0);
}

// The bytes field counts Shift-JIS bytes without the terminator: two for a full-width character,
// one for ASCII. The close text has 8 full-width characters and the 4 bytes of "(&E)", so 8 * 2 +
// 4 = 20.
struct StringCase {
  UINT id;
  const char* text;
  std::size_t bytes;
};

// The literals must reach the compiler's output as Shift-JIS for the comparisons to hold. The byte
// counts catch another encoding: in UTF-8 the first text would take 8 * 3 + 4 = 28 bytes, not 20.
// A changed text needs its count changed too.
const StringCase kStrings[] = {
    {IDS_CLOSE_TEXT, "テキストを閉じる(&E)", 20},
    {IDS_EDIT_SETTINGS, "起動設定の編集(&E)", 18},
    {IDS_MINIMIZE, "＿ 最小化 (&N)", 14},
    {IDS_RESTORE, "□ 元に戻す (&B)", 16},
    {IDS_CHECK_COMMAND, "\r\nコマンドを確かめて下さい。", 28},
    {IDS_NOT_READY, " は\r\n準備できていないか有りません。", 35},
    {IDS_NOT_ASSOCIATED, " は\r\n関係付けられていません。", 29},
    {IDS_CANNOT_OPEN, " を\r\n開くことが出来ません。", 27},
    {IDS_OPEN_TITLE, " VTL ファイルの読み込み", 23},
    {IDS_SAVE_TITLE, " VTL ファイルの保存", 19},
    {IDS_TEMPLATE,
     "Vantorel\r\n:位置:\r\n:警告:\r\n:時限:\r\n:回避:\r\n:監視:\r\n:起動:\r\n\r\n:終了:\r\n", 68},
    {IDS_DUPLICATE, "同一 VTL での二重起動は\r\n出来ません。", 37},
    {IDS_UNAPPLIED_QUESTION,
     "テキストの変更が有効にされていません。\r\nはい: 有効にして保存\r\nいいえ: 変更を捨てる\r\nキャンセル: 戻る", 100},
    {IDS_UNSAVED_LEFT, " に\r\n有効にされなかったテキストが残っています。", 47},
    {IDS_UNSAVED_KEPT_ELSEWHERE, " に\r\n有効にされなかったテキストが残っています\r\n（元のフォルダには書き込めませんでした）。", 89},
    {IDS_APPLY_REFUSED, "テキストの一行目が Vantorel で始まらないので\r\n有効に出来ません。", 64},
    {IDS_APPLY_UNENCODABLE, "テキストに Shift-JIS に無い文字が有るので\r\n有効に出来ません（別の文字に変わってしまいます）。", 93},
    {IDS_LOAD_NOT_FOUND, " が\r\n見つかりません。", 21},
    {IDS_LOAD_CANNOT_OPEN, " を\r\n開けません（使用中か、読む権限が有りません）。", 51},
    {IDS_LOAD_EMPTY, " は\r\n空のファイルです。", 23},
    {IDS_LOAD_TOO_LARGE, " は\r\n大き過ぎて読み込めません。", 31},
    {IDS_LOAD_NO_HEADER, " は\r\n先頭が「Vantorel」でないので読み込めません。", 49},
    {IDS_LOAD_UNDECODABLE, " は\r\nShift-JIS に無い文字を含むので読み込めません。", 51},
    {IDS_LOAD_UTF16, " は\r\nUTF-16 なので読み込めません（UTF-8 か Shift-JIS で保存して下さい）。", 73},
    {IDS_SAVE_UNENCODABLE, " は\r\nUTF-8 に出来ない文字を含むので保存しませんでした。", 55},
    {IDS_LOG_UNREADABLE, " は\r\n読めないので、記録のページを作れません。", 45},
    {IDS_LOG_PAGE_UNWRITTEN, " の\r\n記録のページを書けませんでした。", 37},
    {IDS_LOG_FALLBACK, " に\r\nセッションを記録しました（記録のファイルに書けませんでした）。", 67},
    {IDS_CHECKER_MISSING, " が\r\n無いので、記録のページを作れません。", 41},
    {IDS_LOG_PAGE_UNOPENED, " の\r\n記録のページを書きましたが、ブラウザーで開けませんでした。", 63},
    {IDS_SAVE_READ_ONLY, " は\r\n読み取り専用なので保存できませんでした。", 45},
    {IDS_SAVE_HELD, " は\r\n他のプログラムが使用中なので保存できませんでした。", 55},
    {IDS_SAVE_NO_ACCESS, " に\r\n書き込む権限が無いので保存できませんでした。", 49},
    {IDS_SAVE_NO_FOLDER, " の\r\nフォルダが無いので保存できませんでした。", 45},
    {IDS_SAVE_DISK_FULL, " は\r\nディスクに空きが無いので保存できませんでした。", 51},
    {IDS_SAVE_FAILED, " を\r\n保存できませんでした。", 27},
    {IDS_ASK_LOCK, "テストで画面をロックします。よろしいですか？", 44},
    {IDS_ASK_LOG_OFF, "テストでログオフします。よろしいですか？", 40},
    {IDS_ASK_SLEEP, "テストでスリープします。よろしいですか？", 40},
    {IDS_ASK_SHUT_DOWN, "テストでシャットダウンします。よろしいですか？", 46},
    {IDS_PASSWORD_ASK, "暗証を入れて下さい。", 20},
    {IDS_PASSWORD_WRONG, "暗証が違います。もう一度入れて下さい。", 38},
    {IDS_PASSWORD_REFUSED, "三回違ったので 30 秒待って下さい。", 34},
    {IDS_PASSWORD_NEW, "新しい暗証を入れて下さい。", 26},
    {IDS_PASSWORD_AGAIN, "確かめのため、もう一度入れて下さい。", 36},
    {IDS_PASSWORD_MISMATCH, "二回の暗証が違ったので、書きませんでした。", 42},
    {IDS_PASSWORD_EMPTY, "空の暗証は使えません。", 22},
    {IDS_PASSWORD_FAILED, "暗証の計算が出来ませんでした（暗号の機能が使えません）。", 56},
    {IDS_PASSWORD_UNUSABLE, "スクリプトの暗証の行が読めないので、どの暗証も通りません。", 58},
    {IDS_PASSWORD_UNENCODABLE, "長過ぎるか Shift-JIS に無い文字の有る暗証は使えません。", 55},
    {IDS_TIME_USED_UP, "使える時間は終わっています。", 28},
    {IDS_SESSION_END_REFUSED, "操作を拒否されました。", 22},
    {IDS_STATE_UNKEPT, " に\r\n使った時間を書けませんでした。\r\n起動し直すと、時限は初めから数えます。", 75},
    {IDS_PANE_CANNOT_HOLD, "スクリプト全体をテキストの欄に入れられないので、\r\nテキストを開けません。", 72},
};

TEST(StringTable, TextsAndByteLengths) {
  for (const StringCase& c : kStrings) {
    // This checks the literal itself before the resource. A wrong count or encoding in the table
    // stops the test here rather than showing up as a resource mismatch.
    ASSERT_EQ(std::strlen(c.text), c.bytes) << "string " << c.id;
    EXPECT_EQ(LoadString120(c.id), c.text) << "string " << c.id;
  }
}

TEST(StringTable, ShorterBuffersGetATerminatedPrefix) {
  for (const StringCase& c : kStrings) {
    // The sizes run from an exact fit, through one byte short and half, down to room for one byte
    // and for the terminator alone. The shortest text has 14 bytes, so the half is at least 7 and
    // no size is 0. The largest size is 101, which keeps text[size] inside the buffer.
    for (std::size_t size : {c.bytes + 1, c.bytes, c.bytes / 2, std::size_t(2), std::size_t(1)}) {
      char text[120];
      // The filler makes a write past the stated size visible: text[size] must still be 'X' after
      // the call.
      std::memset(text, 'X', sizeof text);
      int length = LoadStringA(Module(), c.id, text, static_cast<int>(size));
      ASSERT_GE(length, 0);
      // This is an upper bound and not an equality, because a cut can fall inside a two-byte
      // character. With size 2 there is one byte for text, too little for a whole full-width
      // character. The bound also keeps the reads of text[length] and the memcmp within what was
      // asked for.
      ASSERT_LT(std::size_t(length), size) << "string " << c.id << " into " << size;
      EXPECT_EQ(text[length], '\0') << "string " << c.id << " into " << size;
      EXPECT_EQ(std::memcmp(text, c.text, length), 0) << "string " << c.id << " into " << size;
      EXPECT_EQ(text[size], 'X') << "string " << c.id << " into " << size;
      // Of the sizes tried, this holds just for c.bytes + 1, where the whole text must arrive.
      if (size > c.bytes) {
        EXPECT_EQ(std::size_t(length), c.bytes) << "string " << c.id;
      }
    }
  }
}

// The expected bytes are written as hex escapes, so this test does not depend on how the compiler
// encodes Japanese literals, as the kStrings comparison does.
TEST(StringTable, ShiftJisBytesOfTheSymbolsAndLineBreaks) {
  struct Case {
    UINT id;
    const char* prefix;
  } cases[] = {
      {IDS_MINIMIZE, "\x81\x51 "},           // full-width low line
      {IDS_RESTORE, "\x81\xA0 "},            // white square
      {IDS_CHECK_COMMAND, "\x0D\x0A\x83\x52"},  // CR LF, then コ
      {IDS_NOT_READY, " \x82\xCD\x0D\x0A"},  // space, は, CR LF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadString120(c.id).compare(0, std::strlen(c.prefix), c.prefix), 0) << c.id;
  }
}

TEST(StringTable, AboutTextHasFourLinesWithinTheLoadLimit) {
  std::string about = LoadString120(IDS_ABOUT);
  ASSERT_LE(about.size(), 119u);
  // Each search starts two bytes after the last match to step over its CR LF. The second line has
  // 11 full-width characters, so second - first - 2 must come to 22.
  std::size_t first = about.find("\r\n");
  std::size_t second = about.find("\r\n", first + 2);
  std::size_t third = about.find("\r\n", second + 2);
  ASSERT_NE(third, std::string::npos);
  EXPECT_EQ(about.find("\r\n", third + 2), std::string::npos);
  EXPECT_EQ(about.substr(0, first), "指定されたファイルを起動し  ");
  EXPECT_EQ(about.substr(first + 2, second - first - 2), "時間をカウントします。");
  // The wording of the last two lines is left open. The third must not be empty, and the fourth
  // must start with two spaces and have something after them.
  EXPECT_GT(third, second + 2);
  EXPECT_EQ(about.substr(third + 2, 2), "  ");
  EXPECT_GT(about.size(), third + 4);
}

TEST(StringTable, OnlyTheListedStringsExist) {
  // String resources are stored in blocks of 16, so these numbers fall in blocks 1 and 2 (19 / 16
  // + 1 = 2). Both blocks exist, and an unused number inside a block is an entry of length zero,
  // for which LoadStringA returns 0.
  for (UINT id : {0u, 1u, 10u, 11u, 12u, 15u, 19u}) {
    char text[120];
    EXPECT_EQ(LoadStringA(Module(), id, text, sizeof text), 0) << "string " << id;
  }
}

// Items are addressed by zero-based position because separators and submenus have no command
// number of their own. The state is what remains after the masking in ExpectMenu, where MF_ENABLED
// is 0 and so means no flag set.
struct MenuCase {
  int position;
  UINT id;  // 0 for separators, -1 for submenus
  const char* text;
  UINT state;
};

void ExpectMenu(HMENU menu, const MenuCase* cases, int count, const char* name) {
  // An extra or missing item ends the comparison here. A failed ASSERT leaves just this function,
  // so the calling test goes on with its other menus.
  ASSERT_EQ(GetMenuItemCount(menu), count) << name;
  for (int i = 0; i < count; ++i) {
    const MenuCase& c = cases[i];
    // Starting from an empty string lets separators, which have no text, compare equal to "".
    char text[64] = "";
    GetMenuStringA(menu, c.position, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(GetMenuItemID(menu, c.position), c.id) << name << " position " << c.position;
    EXPECT_STREQ(text, c.text) << name << " position " << c.position;
    UINT state = GetMenuState(menu, c.position, MF_BYPOSITION);
    // This has to come before the separator check. The popup under "M" has 14 items and reads as
    // 0x0E10, where the count's 0x0800 bit is the same as MF_SEPARATOR. Keeping the low byte
    // leaves 0x10, which is MF_POPUP.
    if (state & MF_POPUP) state &= 0xFF;         // the high byte counts the submenu's items
    if (state & MF_SEPARATOR) state = MF_SEPARATOR;  // separators also read as grayed
    EXPECT_EQ(state & kStateFlags, c.state) << name << " position " << c.position;
  }
}

TEST(MenuResource, PopupMenuEntriesAndSubmenus) {
  HMENU bar = LoadMenuA(Module(), MAKEINTRESOURCEA(IDR_MAIN_MENU));
  ASSERT_NE(bar, nullptr);
  const MenuCase top[] = {{0, UINT(-1), "M", MF_POPUP}};
  ExpectMenu(bar, top, 1, "bar");
  // The submenu handles belong to the bar, so destroying the bar at the end frees them too.
  HMENU popup = GetSubMenu(bar, 0);

  const UINT sub = UINT(-1);
  const MenuCase entries[] = {
      {0, IDM_APPLY, "変更を有効にする(&R)", MF_ENABLED},
      {1, IDM_EDITOR, "E", MF_ENABLED},
      {2, 0, "", MF_SEPARATOR},
      {3, IDM_REPORT_ITEM, "  0：00：00 毎に報告", MF_GRAYED},
      {4, IDM_LIMIT_ITEM, "  0：00：00 後に終了", MF_GRAYED},
      {5, IDM_MONITOR_ITEM, "監視Win終了で閉じる", MF_GRAYED},
      {6, IDM_CLOSE_WITH, "此の終了で閉じる (&Z)", MF_ENABLED},
      {7, IDM_AVOID, "カーソルを避ける (&C)", MF_ENABLED},
      {8, sub, "テストをする。 (&T)", MF_POPUP},
      {9, sub, "No_Title", MF_POPUP},
      {10, sub, "ヘルプ (&H)", MF_POPUP},
      {11, 0, "", MF_SEPARATOR},
      {12, IDM_MINIMIZE, "D", MF_ENABLED},
      {13, IDM_EXIT, " X　終了 (&X)", MF_ENABLED},
  };
  ExpectMenu(popup, entries, 14, "popup");
  // The constant must follow the place of the "No_Title" submenu. Adding or removing an entry
  // above it shifts the position, and then the constant, this table and the GetSubMenu calls below
  // all have to change.
  EXPECT_EQ(IDM_FILE_SUBMENU_POSITION, 9);

  const MenuCase test[] = {
      {0, IDM_TEST_START, "立ち上げ (&D)", MF_GRAYED},
      {1, IDM_TEST_QUIT, "終了時 (&Q)", MF_GRAYED},
  };
  ExpectMenu(GetSubMenu(popup, 8), test, 2, "test");
  const MenuCase file[] = {
      {0, IDM_SAVE_AS, "名前を付けて保存(&A)", MF_GRAYED},
      {1, IDM_SAVE, "上書き保存 ( &S)", MF_GRAYED},
      {2, 0, "", MF_SEPARATOR},
      {3, IDM_OPEN, " VTL の読み込み(&O)", MF_ENABLED},
      {4, 0, "", MF_SEPARATOR},
      {5, IDM_PASSWORD, "暗証の設定(&P)...", MF_ENABLED},
  };
  ExpectMenu(GetSubMenu(popup, 9), file, 6, "file");
  const MenuCase help[] = {
      {0, IDM_USAGE, "使い方 ( &U)", MF_ENABLED},
      {1, IDM_VERSION, "バージョン (&A)", MF_ENABLED},
      {2, IDM_LOG_PAGE, "記録のページ (&L)", MF_GRAYED},
  };
  ExpectMenu(GetSubMenu(popup, 10), help, 3, "help");
  DestroyMenu(bar);
}

TEST(MenuResource, TimeEntriesAreShiftJisWithFullWidthColons) {
  HMENU bar = LoadMenuA(Module(), MAKEINTRESOURCEA(IDR_MAIN_MENU));
  char text[64] = "";
  // A search by command also looks through submenus, so the bar's handle is enough to find an
  // entry inside the popup.
  GetMenuStringA(bar, IDM_REPORT_ITEM, text, sizeof text, MF_BYCOMMAND);
  // The literal is split after \x46 because a hex escape takes in all the hex digits that follow,
  // and "00" would otherwise become part of it.
  EXPECT_STREQ(text, "  0\x81\x46" "00\x81\x46" "00 \x96\x88\x82\xC9\x95\xF1\x8D\x90");
  DestroyMenu(bar);
}

// A resource of the given type and name in the Japanese language, or null.
const void* JapaneseResource(LPCSTR type, LPCSTR name, DWORD* size) {
  HRSRC found = FindResourceExA(Module(), type, name, kJapanese);
  // The size is left untouched on this path, so callers set it to 0 first.
  if (found == nullptr) return nullptr;
  *size = SizeofResource(Module(), found);
  // The pointer leads into the loaded module's own image. It needs no release and stays valid
  // while the module is loaded.
  return LockResource(LoadResource(Module(), found));
}

TEST(Resources, EveryResourceIsJapanese) {
  struct Case {
    LPCSTR type;
    LPCSTR name;
  } cases[] = {
      {RT_MENU, MAKEINTRESOURCEA(IDR_MAIN_MENU)},
      {RT_STRING, MAKEINTRESOURCEA(1)},  // strings 0 to 15
      {RT_STRING, MAKEINTRESOURCEA(2)},  // strings 16 to 31
      {RT_GROUP_ICON, MAKEINTRESOURCEA(IDI_MAIN)},
      {RT_VERSION, MAKEINTRESOURCEA(VS_VERSION_INFO)},
  };
  for (const Case& c : cases) {
    DWORD size = 0;
    // The type and name are small integers carried in pointer type. They are cast before printing
    // because streaming them as LPCSTR would read text from those addresses.
    EXPECT_NE(JapaneseResource(c.type, c.name, &size), nullptr)
        << reinterpret_cast<std::uintptr_t>(c.type) << "/" << reinterpret_cast<std::uintptr_t>(c.name);
  }
  // The manifest is looked up without naming a language. FindResourceA takes the name before the
  // type, the reverse of FindResourceExA.
  EXPECT_NE(FindResourceA(Module(), MAKEINTRESOURCEA(1), RT_MANIFEST), nullptr);
}

TEST(Resources, IconIsOneImageOf32By32In16Colours) {
#pragma pack(push, 2)
  // The packing to 2 matches the stored layout: an entry takes 14 bytes and the entries start at
  // offset 6. With default alignment the DWORD would push them to offset 8, and the fields would
  // be read from the wrong places.
  struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
  };
  struct GroupHeader {
    WORD reserved, type, count;
    GroupEntry entries[1];
  };
#pragma pack(pop)
  DWORD size = 0;
  auto group = static_cast<const GroupHeader*>(
      JapaneseResource(RT_GROUP_ICON, MAKEINTRESOURCEA(IDI_MAIN), &size));
  ASSERT_NE(group, nullptr);
  // The resource must hold the header and one entry, 6 + 14 = 20 bytes, before entries[0] is read.
  ASSERT_GE(size, sizeof(GroupHeader));
  // Type 1 marks an icon group; a cursor group has 2.
  EXPECT_EQ(group->type, 1);
  ASSERT_EQ(group->count, 1);
  EXPECT_EQ(group->entries[0].width, 32);
  EXPECT_EQ(group->entries[0].height, 32);
  EXPECT_EQ(group->entries[0].colours, 16);
  EXPECT_NE(LoadIconA(Module(), MAKEINTRESOURCEA(IDI_MAIN)), nullptr);
}

// The colour and mask pixels of an icon, 32 bits each, with its width and height in front.
std::vector<DWORD> IconPixels(HICON icon) {
  ICONINFO info{};
  // The empty result is caught by the caller's size check before it reads the first two elements.
  if (!GetIconInfo(icon, &info)) return {};
  std::vector<DWORD> pixels;
  HDC screen = GetDC(nullptr);
  for (HBITMAP bitmap : {info.hbmColor, info.hbmMask}) {
    BITMAP shape{};
    GetObjectA(bitmap, sizeof shape, &shape);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = shape.bmWidth;
    format.bmiHeader.biHeight = shape.bmHeight;
    format.bmiHeader.biPlanes = 1;
    // Asking for 32 bits whatever the bitmap's own depth makes icons of different formats
    // comparable. Rows of 32-bit pixels need no padding, so width * height elements are enough. A
    // 16 by 16 icon gives 2 + 256 values for the colours and as many for the mask, 516 in all.
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> bits(static_cast<std::size_t>(shape.bmWidth) * shape.bmHeight);
    GetDIBits(screen, bitmap, 0, shape.bmHeight, bits.data(), &format, DIB_RGB_COLORS);
    pixels.push_back(shape.bmWidth);
    pixels.push_back(shape.bmHeight);
    pixels.insert(pixels.end(), bits.begin(), bits.end());
    // GetIconInfo creates new bitmaps for its caller, so both must be deleted here.
    DeleteObject(bitmap);
  }
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The timer window's class is given its small icon, so it must be the picture the system makes
// itself when a class is registered with the big icon alone.
TEST(Resources, SmallIconIsTheSystemsOwnSmallCopy) {
  // WNDCLASSA has no field for a small icon, which leaves the system to derive one from hIcon. The
  // extended query below reads it back through hIconSm.
  WNDCLASSA bigOnly{};
  bigOnly.lpfnWndProc = DefWindowProcA;
  bigOnly.hInstance = Module();
  bigOnly.hIcon = LoadIconA(Module(), MAKEINTRESOURCEA(IDI_MAIN));
  bigOnly.lpszClassName = "ResourcesTestBigIconOnly";
  ASSERT_NE(RegisterClassA(&bigOnly), 0);
  WNDCLASSEXA registered{};
  registered.cbSize = sizeof registered;
  ASSERT_TRUE(GetClassInfoExA(Module(), bigOnly.lpszClassName, &registered));
  ASSERT_NE(registered.hIconSm, nullptr);

  HICON small = LoadSmallProgramIcon(Module());
  ASSERT_NE(small, nullptr);
  const std::vector<DWORD> ours = IconPixels(small);
  ASSERT_GE(ours.size(), 2u);
  EXPECT_EQ(ours[0], static_cast<DWORD>(GetSystemMetrics(SM_CXSMICON)));
  EXPECT_EQ(ours[1], static_cast<DWORD>(GetSystemMetrics(SM_CYSMICON)));
  // The vectors hold sizes, colours and mask, so one comparison covers the whole picture. It must
  // run before the class is unregistered, because registered.hIconSm belongs to the class. For the
  // same reason the test destroys just the icon it loaded itself.
  EXPECT_EQ(ours, IconPixels(registered.hIconSm));
  DestroyIcon(small);
  UnregisterClassA(bigOnly.lpszClassName, Module());
}

TEST(Resources, VersionBlockSaysOnePointFive) {
  DWORD size = 0;
  auto block = static_cast<const BYTE*>(
      JapaneseResource(RT_VERSION, MAKEINTRESOURCEA(VS_VERSION_INFO), &size));
  ASSERT_NE(block, nullptr);
  const VS_FIXEDFILEINFO* info = nullptr;
  // The fixed part follows a 6-byte header and the 32-byte wide key, 38 bytes padded to 40, so
  // steps of 4 land on it. The loop condition keeps a whole structure within the resource at each
  // candidate, and a block without the signature leaves info null.
  for (DWORD offset = 0; offset + sizeof(VS_FIXEDFILEINFO) <= size; offset += 4) {
    auto candidate = reinterpret_cast<const VS_FIXEDFILEINFO*>(block + offset);
    if (candidate->dwSignature == 0xFEEF04BD) {
      info = candidate;
      break;
    }
  }
  ASSERT_NE(info, nullptr);
  // MAKELONG takes the low word first, so MAKELONG(5, 1) is 0x00010005. The major number sits in
  // the high word and the minor in the low word, which reads as 1.5.
  EXPECT_EQ(info->dwFileVersionMS, DWORD(MAKELONG(5, 1)));
  EXPECT_EQ(info->dwFileVersionLS, 0u);
  EXPECT_EQ(info->dwProductVersionMS, DWORD(MAKELONG(5, 1)));
  EXPECT_EQ(info->dwProductVersionLS, 0u);
}

}  // namespace
