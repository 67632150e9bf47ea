// The splash, loading, agreement, about and message pages.
#pragma once

#include <cstdint>

#include "app/pages/PageApp.hpp"
#include "base/DString.hpp"

class TMonitorProc;
class TPDAUIEngineElementProgressBar;

// Shown once with ShowPage while the engine starts; shows the version.
class TPageSplash : public TPageApp {
 public:
  explicit TPageSplash(TWayrixApp* app_) : TPageApp(app_, "Splash") {}

 protected:
  void BindElements() override;
};

// Shown modally while a slow task runs on its worker thread; looks every
// 10 ms whether the task has finished (then it closes with true at once) and
// shows the monitor's progress every 250 ms.
class TPageLoading : public TPageApp {
 public:
  TPageLoading(TWayrixApp* app_, TMonitorProc& monitor_, const char* message_, const char* title_,
               bool& cancelled_);
  void OnTimer() override;
  void OnCommand(const TPDAUIEngineCommand& command_) override;
  // Ends with its task only: a close request waits for it.
  void OnCloseRequest() override {}

  TPDAUIEngineElement* lblTitle = nullptr;
  TPDAUIEngineElement* lblMessage = nullptr;
  TPDAUIEngineElement* lblMessageVariable = nullptr;
  TPDAUIEngineElement* boxMessageVariable = nullptr;
  TPDAUIEngineElementProgressBar* pgbProgressBar = nullptr;
  TPDAUIEngineElement* btnCancel = nullptr;
  TMonitorProc* monitor;
  DString message;
  DString title;
  bool& callerCancelled;  // never written: a cancel reaches the task through the monitor
  bool cancelled = false;

 protected:
  void BindElements() override;

 private:
  void RefreshState();
  uint32_t Now() const;  // [ms] the window's clock
  uint32_t lastRefresh = 0;  // when the progress was last shown
};

// The agreement every start passes through; Ok (or Return while no
// button has the focus) opens the start-up data and the file of the
// command line.
class TPageLicense : public TPageApp {
 public:
  explicit TPageLicense(TWayrixApp* app_) : TPageApp(app_, "License") {}
  void OnCommand(const TPDAUIEngineCommand& command_) override;
  void OnKeyDown(int key) override;

  TPDAUIEngineElement* lblLicense = nullptr;

 protected:
  void BindElements() override;
};

class TPageHelpAbout : public TPageApp {
 public:
  explicit TPageHelpAbout(TWayrixApp* app_) : TPageApp(app_, "HelpAbout") {}
  void OnCommand(const TPDAUIEngineCommand& command_) override;

  TPDAUIEngineElement* lblVersion = nullptr;

 protected:
  void BindElements() override;
};

// Kinds 0 and 1: a notice with Ok; 2: a question with Ok and Cancel; other
// kinds leave the title and the buttons as the skin has them.
class TPageMessageBox : public TPageApp {
 public:
  explicit TPageMessageBox(TWayrixApp* app_) : TPageApp(app_, "MessageBox") {}
  void OnCommand(const TPDAUIEngineCommand& command_) override;

  TPDAUIEngineElement* lblTitle = nullptr;
  TPDAUIEngineElement* lblText = nullptr;
  TPDAUIEngineElement* btnOk = nullptr;
  TPDAUIEngineElement* btnCancel = nullptr;
  int kind = 0;
  DString text;

 protected:
  void BindElements() override;
};
