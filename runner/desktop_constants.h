// The Windows values the portable core hands to DesktopOps or reads back from it, each under
// the name the Windows headers give it (kMbTopmost for MB_TOPMOST). The values the code passes
// are built from these bits where they are used. desktop_constants_win.cpp checks every one
// against the Windows headers, so the Windows build fails should a value here be wrong.
#pragma once
#include <cstdint>

#include "script/app_state.h"

// Insert-after values of SetWindowPos (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST).
constexpr WindowHandle kHwndTop = 0;
constexpr WindowHandle kHwndBottom = 1;
constexpr WindowHandle kHwndTopmost = static_cast<WindowHandle>(-1);

constexpr std::uint32_t kWmClose = 0x0010;
constexpr int kGwlStyle = -16;
constexpr std::uint32_t kWsVisible = 0x10000000;

// SetWindowPos flags.
constexpr std::uint32_t kSwpNoSize = 0x0001;
constexpr std::uint32_t kSwpNoMove = 0x0002;
constexpr std::uint32_t kSwpNoActivate = 0x0010;
// A change of the z-order alone: the window keeps its place and size and is not activated.
constexpr std::uint32_t kSwpZOrderOnly = kSwpNoSize | kSwpNoMove | kSwpNoActivate;
// The request goes to the window's thread without waiting for it to be carried out.
constexpr std::uint32_t kSwpAsyncWindowPos = 0x4000;

// MessageBoxA types and its answer "No". The beep types of MessageBeep are the icon types.
constexpr std::uint32_t kMbOk = 0x0000;
constexpr std::uint32_t kMbYesNo = 0x0004;
constexpr std::uint32_t kMbDefButton2 = 0x0100;
constexpr std::uint32_t kMbIconHand = 0x0010;
constexpr std::uint32_t kMbIconQuestion = 0x0020;
constexpr std::uint32_t kMbIconExclamation = 0x0030;
constexpr std::uint32_t kMbIconAsterisk = 0x0040;
constexpr std::uint32_t kMbIconInformation = kMbIconAsterisk;
constexpr std::uint32_t kMbSystemModal = 0x1000;
constexpr std::uint32_t kMbTaskModal = 0x2000;
constexpr std::uint32_t kMbSetForeground = 0x10000;
constexpr std::uint32_t kMbTopmost = 0x40000;
constexpr int kIdNo = 7;

// ShellExecuteExA: the launch mask bits, the show mode of a plain launch, and two of the
// error codes it leaves in hInstApp.
constexpr std::uint32_t kSeeMaskConnectNetDrv = 0x80;
constexpr std::uint32_t kSeeMaskNoAsync = 0x100;
constexpr std::uint32_t kSeeMaskDoEnvSubst = 0x200;
constexpr std::uint32_t kSeeMaskFlagNoUi = 0x400;
constexpr std::uint32_t kSeeMaskWaitForInputIdle = 0x2000000;
constexpr int kSwShowNormal = 1;
constexpr std::intptr_t kSeErrFnf = 2;
constexpr std::intptr_t kSeErrNoAssoc = 31;

constexpr std::uint32_t kFileAttributeDirectory = 0x10;

// ExitWindowsEx: log off, or shut down and switch the power off, never forcing programs to
// end; the reason says the end was planned, by no particular cause.
constexpr std::uint32_t kEwxLogoff = 0x0;
constexpr std::uint32_t kEwxShutdown = 0x1;
constexpr std::uint32_t kEwxPowerOff = 0x8;
constexpr std::uint32_t kShtdnReasonFlagPlanned = 0x80000000u;

constexpr int kIdYes = 6;

// PlaySoundA flags.
constexpr std::uint32_t kSndAsync = 0x0001;
constexpr std::uint32_t kSndNoDefault = 0x0002;
constexpr std::uint32_t kSndNoStop = 0x0010;
constexpr std::uint32_t kSndNoWait = 0x2000;
constexpr std::uint32_t kSndFilename = 0x20000;
