// The program started as `main` starts it, in a folder of its own, on the platform's doubles
// (scripted dialogs, a hand-moved clock, no sound device), for benchmarks of the running window.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "mainwindow/Mainw.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "platform/SingleInstance.h"
#include "support/TempFolder.h"

struct StartedProgram {
  TempFolder folder, runtime;
  std::unique_ptr<App> app;

  // False when the start-up failed. `change` may replace the layers before the program is built.
  bool Start(const std::function<void(PlatformLayers&)>& change = nullptr) {
    ProgramFolders(folder.path()).Prepare();
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::ManualClock>();
    layers.audio = std::make_unique<platform::NullAudioDevice>();
    // A program already running for this user must not take the start over.
    platform::SingleInstance::Options instance;
    instance.folder = runtime.path();
    layers.instance = std::make_unique<platform::SingleInstance>(std::move(instance));
    if (change) change(layers);
    app = std::make_unique<App>(folder.path(), std::move(layers));
    app->options().SetDefaultOptions();
    app->options().SaveOptions();
    return SUB_MAIN::StartUp(*app);
  }

  // Started, with the main window shown at 1280 x 800; null when the start-up failed.
  Mainw* StartShown() {
    if (!Start()) return nullptr;
    Mainw& main = app->mainw();
    main.resize(1280, 800);
    main.show();
    return &main;
  }
};
