/*
 * Defines the process-wide screen values and starts the engine with no pages.
 */
#include "app/uiengine/PDAUIEngine.hpp"

#include "app/uiengine/PDAUIEngineElementPage.hpp"

int UIEngineScreenFactor = 1;
bool UIEngineLandscape = false;

TPDAUIEngine::TPDAUIEngine() : skinName("default"), pages(5, 5, false) {}

TPDAUIEngine::~TPDAUIEngine() = default;
