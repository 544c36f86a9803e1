// The light field that the panels laid over the main window's black background take, so that
// their dark captions read. User-interface thread.
#pragma once

class QWidget;

void LightField(QWidget& panel);
