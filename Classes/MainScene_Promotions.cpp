// The main screen's daily bonus wheel, events, news and review prompt. Until those popups exist
// the entry's calls end here and do nothing.
#include "MainScene.h"

#include "Button.h"

void MainScene::openDailyWheel() {}

void MainScene::showEvent() {}

void MainScene::showNews() {}

void MainScene::showReview() {}

void MainScene::menuActionEvent(Button*) {}
