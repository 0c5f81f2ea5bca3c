// Every value of desktop_constants.h is the Windows headers' own: a wrong one stops the build.
// The insert-after handles are pointers there and cannot be compared at compile time; the
// desktop provider's tests compare them.
#include "runner/desktop_constants.h"

#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

static_assert(kWmClose == WM_CLOSE);
static_assert(kGwlStyle == GWL_STYLE);
static_assert(kWsVisible == WS_VISIBLE);

static_assert(kSwpNoSize == SWP_NOSIZE);
static_assert(kSwpNoMove == SWP_NOMOVE);
static_assert(kSwpNoActivate == SWP_NOACTIVATE);
static_assert(kSwpAsyncWindowPos == SWP_ASYNCWINDOWPOS);

static_assert(kMbOk == MB_OK);
static_assert(kMbYesNo == MB_YESNO);
static_assert(kMbIconHand == MB_ICONHAND);
static_assert(kMbIconQuestion == MB_ICONQUESTION);
static_assert(kMbIconExclamation == MB_ICONEXCLAMATION);
static_assert(kMbIconAsterisk == MB_ICONASTERISK);
static_assert(kMbIconInformation == MB_ICONINFORMATION);
static_assert(kMbSystemModal == MB_SYSTEMMODAL);
static_assert(kMbTaskModal == MB_TASKMODAL);
static_assert(kMbSetForeground == MB_SETFOREGROUND);
static_assert(kMbTopmost == MB_TOPMOST);
static_assert(kIdNo == IDNO);
static_assert(kIdYes == IDYES);
static_assert(kMbDefButton2 == MB_DEFBUTTON2);

static_assert(kEwxLogoff == EWX_LOGOFF);
static_assert(kEwxShutdown == EWX_SHUTDOWN);
static_assert(kEwxPowerOff == EWX_POWEROFF);
static_assert(kShtdnReasonFlagPlanned == SHTDN_REASON_FLAG_PLANNED);

static_assert(kSeeMaskConnectNetDrv == SEE_MASK_CONNECTNETDRV);
static_assert(kSeeMaskNoAsync == SEE_MASK_NOASYNC);
static_assert(kSeeMaskDoEnvSubst == SEE_MASK_DOENVSUBST);
static_assert(kSeeMaskFlagNoUi == SEE_MASK_FLAG_NO_UI);
static_assert(kSeeMaskWaitForInputIdle == SEE_MASK_WAITFORINPUTIDLE);
static_assert(kSwShowNormal == SW_SHOWNORMAL);
static_assert(kSeErrFnf == SE_ERR_FNF);
static_assert(kSeErrNoAssoc == SE_ERR_NOASSOC);

static_assert(kFileAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY);
// Every path buffer of the program has the system's path size.
static_assert(kPathSize == MAX_PATH);

static_assert(kSndAsync == SND_ASYNC);
static_assert(kSndNoDefault == SND_NODEFAULT);
static_assert(kSndNoStop == SND_NOSTOP);
static_assert(kSndNoWait == SND_NOWAIT);
static_assert(kSndFilename == SND_FILENAME);
