#include "script/script_buffer.h"

#include <cstdlib>

struct RetiredScript {
  char* text;
  RetiredScript* next;
};

namespace {

void FreeRetired(AppState* app) {
  while (app->retiredScripts != nullptr) {
    RetiredScript* node = app->retiredScripts;
    app->retiredScripts = node->next;
    FreeScriptText(node->text);
    std::free(node);
  }
}

}  // namespace

void InstallScriptBuffer(AppState* app, char* text) {
  char* old = app->scriptBuffer;
  app->scriptBuffer = text;
  if (old == nullptr) return;
  if (app->sectionRunDepth == 0) {
    FreeScriptText(old);
    return;
  }
  // Without room to remember it, the old text is never freed: a leak beats a dangling read.
  // malloc rather than new (std::nothrow), which links in the C++ runtime's exception support.
  auto* node = static_cast<RetiredScript*>(std::malloc(sizeof(RetiredScript)));
  if (node == nullptr) return;
  *node = {old, app->retiredScripts};
  app->retiredScripts = node;
}

void BeginSectionRun(AppState* app) { ++app->sectionRunDepth; }

void EndSectionRun(AppState* app) {
  if (app->sectionRunDepth > 0 && --app->sectionRunDepth == 0) FreeRetired(app);
}

void ReleaseScriptBuffers(AppState* app) {
  FreeRetired(app);
  if (app->scriptBuffer != nullptr) FreeScriptText(app->scriptBuffer);
  app->scriptBuffer = nullptr;
}
