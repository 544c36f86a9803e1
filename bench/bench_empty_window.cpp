// An empty Qt Widgets window, started by bench_startup beside the program as the measure of
// what any Qt window costs on this machine. It says "main window shown" on stderr at the
// point the program says it: right after the window's show, before the event loop runs.
#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(1024, 600);
  window.show();
  window.activateWindow();
  std::fputs("main window shown\n", stderr);
  std::fflush(stderr);
  return app.exec();
}
