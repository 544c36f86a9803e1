/*
 * Makes a panel fill its own background, pale with black text, by changing two palette roles.
 */
#include "editors/LightField.h"

#include <QPalette>
#include <QWidget>

void LightField(QWidget& panel) {
  panel.setAutoFillBackground(true);
  QPalette p = panel.palette();
  p.setColor(QPalette::Window, QColor(240, 242, 245));
  p.setColor(QPalette::WindowText, Qt::black);
  panel.setPalette(p);
}
