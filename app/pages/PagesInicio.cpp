/*
 * Binds and runs the pages seen at start-up, together with the about and message pages. Each
 * BindElements looks up the skin's elements by id and fills their labels; where a page takes
 * commands, OnCommand turns a button into a result for Close. The loading page instead polls a
 * monitor that it shares with the running task, and closes when the monitor reports the end. A
 * bound element may be null, so each use tests it first.
 */
#include "app/pages/PagesInicio.hpp"

#include <algorithm>

#include "app/WayrixApp.hpp"
#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineWinCE.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "base/MonitorProc.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "platform/Window.hpp"

namespace {

constexpr int kTeclaReturn = 0x0D;  // virtual-key code
constexpr int kLookMs = 10;         // the loading page's look at its task
constexpr int kRefreshMs = 250;     // and at its progress

}  // namespace

void TPageSplash::BindElements() {
  if (TPDAUIEngineElement* v = Bind("lblVersion")) v->label = app->version;
}

TPageLoading::TPageLoading(TWayrixApp* app_, TMonitorProc& monitor_, const char* message_, const char* title_,
                           bool& cancelled_)
    : TPageApp(app_, "Loading"),
      monitor(&monitor_),
      message(message_ ? message_ : ""),
      title(title_ ? title_ : ""),
      callerCancelled(cancelled_) {}

void TPageLoading::BindElements() {
  // The fields keep their order; the reports follow the layout's order.
  lblTitle = Bind("lblTitle");
  lblMessage = Bind("lblMessage");
  boxMessageVariable = Bind("boxMessageVariable");
  lblMessageVariable = Bind("lblMessageVariable");
  pgbProgressBar = dynamic_cast<TPDAUIEngineElementProgressBar*>(Bind("pgbProgressBar"));
  btnCancel = Bind("btnCancel");
  // Fills the fields at once and sets lastRefresh, from which OnTimer counts the next 250 ms.
  RefreshState();
  StartTimer(kLookMs);
}

void TPageLoading::OnTimer() {
  if (monitor->Lee_Finalizado()) {
    Close(1);
    return;
  }
  // The unsigned difference survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 it gives 32 ms,
  // so no refresh is due yet.
  if (Now() - lastRefresh >= static_cast<uint32_t>(kRefreshMs)) RefreshState();
}

uint32_t TPageLoading::Now() const {
  return app && app->uiEngine && app->uiEngine->mainWindow ? app->uiEngine->mainWindow->Ahora() : 0;
}

void TPageLoading::RefreshState() {
  lastRefresh = Now();
  if (lblTitle) lblTitle->label = title.IsEmpty() ? DString("Wayrix") : title;
  const bool with_message = !message.IsEmpty();
  if (lblMessage) {
    lblMessage->label = message;
    lblMessage->visible = with_message;
  }
  if (boxMessageVariable) boxMessageVariable->visible = with_message;
  if (lblMessageVariable) lblMessageVariable->label = monitor->Texto_Proceso();
  // A negative position means that no progress can be shown: the bar is hidden and cancelling is
  // disabled.
  if (monitor->Lee_Pos() < 0) {
    if (pgbProgressBar) pgbProgressBar->visible = false;
    if (btnCancel) btnCancel->enabled = false;
  } else {
    if (pgbProgressBar) {
      pgbProgressBar->visible = true;
      // Clamped before the cast, as a double beyond the range of int has no defined conversion.
      // With a maximum of 100, 130.0 shows as 100 and -5.0 as 0.
      const double p = std::max(0.0, monitor->Porcentaje());
      pgbProgressBar->value = std::min(static_cast<int>(std::min(p, 1e9)), pgbProgressBar->maximumValue);
    }
    if (btnCancel) btnCancel->enabled = !cancelled;
  }
  Refresh();
  if (monitor->Lee_Finalizado()) Close(1);
}

void TPageLoading::OnCommand(const TPDAUIEngineCommand& command_) {
  if (command_.command == "Cancel") {
    // Only requests the stop; the page stays open until the monitor reports the end. The flag
    // keeps later refreshes from enabling the button again.
    cancelled = true;
    monitor->Cancelar();
    if (btnCancel) {
      btnCancel->enabled = false;
      btnCancel->Invalidate();
    }
  }
}

void TPageLicense::BindElements() {
  lblLicense = Bind("lblLicense");
  if (lblLicense) lblLicense->label = ReadSkinFile(resourceCache, "license.txt");
}

void TPageLicense::OnCommand(const TPDAUIEngineCommand& command_) {
  if (command_.command == "Ok") {
    // A missing command line is passed as an empty text. Cancel opens nothing and closes with 0.
    if (auto* view = app->View()) view->Carga_AutoOpen(app->commandLine ? app->commandLine : "");
    Close(1);
  } else if (command_.command == "Cancel") {
    Close(0);
  }
}

void TPageLicense::OnKeyDown(int key) {
  if (key == kTeclaReturn) RaiseCommand("Ok");
}

void TPageHelpAbout::BindElements() {
  lblVersion = Bind("lblVersion", false);
  if (lblVersion) lblVersion->label = app->version;
}

void TPageHelpAbout::OnCommand(const TPDAUIEngineCommand& command_) {
  if (command_.command == "Cancel") Close(1);
}

void TPageMessageBox::BindElements() {
  lblTitle = Bind("lblTitle");
  lblText = Bind("lblText");
  btnOk = Bind("btnOk");
  btnCancel = Bind("btnCancel");
  // Text and kind are read here only, so the caller must set both before showing the page.
  if (lblText) lblText->label = text;
  if (kind >= 0 && kind <= 2) {
    if (lblTitle) lblTitle->label = engine->TranslateText("{E1}");
    if (btnOk) btnOk->visible = true;
    if (btnCancel) btnCancel->visible = kind == 2;
  }
}

void TPageMessageBox::OnCommand(const TPDAUIEngineCommand& command_) {
  if (command_.command == "Ok") {
    Close(1);
  } else if (command_.command == "Cancel") {
    Close(0);
  }
}
