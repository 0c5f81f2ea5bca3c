// Script files: loading, saving, the single-instance check and the file dialogs.
#pragma once

constexpr int kOpenLoad = 0;
constexpr int kOpenSave = 1;

// Resolves path (null: from the command line), refuses a script another instance holds (-1),
// then loads or saves it. Returns the file size or text length on success, 0 on failure.
int OpenScript(const char* path, int mode);

// The program path with the extension HLP.
const char* HelpFilePath();

// The open (0) or save (1) dialog; nonzero when a file was chosen, its path then in
// g_app.messageBuffer.
int ChooseScriptFile(int kind);
