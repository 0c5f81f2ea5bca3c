// Identifiers shared by vantorel.rc and the code.
#pragma once

#define IDI_MAIN 101
#define IDR_MAIN_MENU 103

// Popup menu commands.
#define IDM_EDITOR 33025
#define IDM_TEST_START 33026
#define IDM_TEST_QUIT 33027
#define IDM_MONITOR_ITEM 33028
#define IDM_CLOSE_WITH 33029
#define IDM_REPORT_ITEM 33031
#define IDM_LIMIT_ITEM 33032
#define IDM_AVOID 33033
#define IDM_MINIMIZE 33040
#define IDM_EXIT 33041
#define IDM_SAVE 40010
#define IDM_OPEN 40011
#define IDM_SAVE_AS 40012
#define IDM_APPLY 40018
#define IDM_USAGE 40020
#define IDM_VERSION 40021
#define IDM_PASSWORD 40022
#define IDM_LOG_PAGE 40030

// Position of the file submenu in the popup menu; its caption names the current script.
#define IDM_FILE_SUBMENU_POSITION 9

// String table.
#define IDS_CLOSE_TEXT 2
#define IDS_EDIT_SETTINGS 3
#define IDS_MINIMIZE 4
#define IDS_RESTORE 5
#define IDS_CHECK_COMMAND 6
#define IDS_NOT_READY 7
#define IDS_NOT_ASSOCIATED 8
#define IDS_CANNOT_OPEN 9
#define IDS_OPEN_TITLE 13
#define IDS_SAVE_TITLE 14
#define IDS_ABOUT 16
#define IDS_TEMPLATE 17
#define IDS_DUPLICATE 18
#define IDS_UNAPPLIED_QUESTION 20
#define IDS_UNSAVED_LEFT 21
#define IDS_APPLY_REFUSED 22
#define IDS_UNSAVED_KEPT_ELSEWHERE 23
#define IDS_LOAD_NOT_FOUND 30
#define IDS_LOAD_CANNOT_OPEN 31
#define IDS_LOAD_EMPTY 32
#define IDS_LOAD_TOO_LARGE 33
#define IDS_LOAD_NO_HEADER 34
#define IDS_LOAD_UNDECODABLE 35
#define IDS_SAVE_UNENCODABLE 36
#define IDS_LOAD_UTF16 37
#define IDS_LOG_UNREADABLE 80
#define IDS_LOG_PAGE_UNWRITTEN 81
#define IDS_LOG_FALLBACK 82
#define IDS_CHECKER_MISSING 83
#define IDS_SAVE_READ_ONLY 40
#define IDS_SAVE_HELD 41
#define IDS_SAVE_NO_ACCESS 42
#define IDS_SAVE_NO_FOLDER 43
#define IDS_SAVE_DISK_FULL 44
#define IDS_SAVE_FAILED 45
#define IDS_ASK_LOCK 60
#define IDS_ASK_LOG_OFF 61
#define IDS_ASK_SLEEP 62
#define IDS_ASK_SHUT_DOWN 63
#define IDS_PASSWORD_ASK 64
#define IDS_PASSWORD_WRONG 65
#define IDS_PASSWORD_REFUSED 66
#define IDS_PASSWORD_NEW 67
#define IDS_PASSWORD_AGAIN 68
#define IDS_PASSWORD_MISMATCH 69
#define IDS_PASSWORD_EMPTY 70
#define IDS_PASSWORD_FAILED 71
#define IDS_TIME_USED_UP 72
#define IDS_STATE_UNKEPT 73
#define IDS_PASSWORD_UNUSABLE 74
#define IDS_PANE_CANNOT_HOLD 46

// The editor pane's edit control.
#define IDC_EDITOR 0x80F0

// The password box: its prompt has the id of a message box's text, so it reads like one.
#define IDD_PASSWORD 110
#define IDC_PASSWORD_PROMPT 0xFFFF
#define IDC_PASSWORD_EDIT 0x80F1
