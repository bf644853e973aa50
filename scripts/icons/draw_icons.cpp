// Draws Colvane's application icon, a sheet with a table of columns on a blue
// tile, into colvane-<size>.png files. Run by scripts/make-icons.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>

namespace {

QImage DrawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 256-unit grid; small sizes get thicker strokes to stay legible.
  painter.scale(size / 256.0, size / 256.0);
  const bool small = size <= 32;

  QLinearGradient tile(0, 0, 0, 256);
  tile.setColorAt(0, QColor(0x2f, 0x7d, 0xf6));
  tile.setColorAt(1, QColor(0x0b, 0x3d, 0x91));
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  painter.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

  // The sheet, with its top right corner folded.
  const qreal left = small ? 40 : 52, top = small ? 30 : 36, right = small ? 216 : 204,
              bottom = small ? 226 : 220, fold = small ? 0 : 40;
  QPainterPath sheet;
  sheet.moveTo(left, top);
  sheet.lineTo(right - fold, top);
  sheet.lineTo(right, top + fold);
  sheet.lineTo(right, bottom);
  sheet.lineTo(left, bottom);
  sheet.closeSubpath();
  painter.setBrush(QColor(0xfa, 0xfb, 0xfe));
  painter.drawPath(sheet);
  if (fold > 0) {
    QPainterPath corner;
    corner.moveTo(right - fold, top);
    corner.lineTo(right - fold, top + fold);
    corner.lineTo(right, top + fold);
    corner.closeSubpath();
    painter.setBrush(QColor(0xc9, 0xd6, 0xee));
    painter.drawPath(corner);
  }

  // The table: a light yellow header and rows of column names.
  const qreal inner_left = left + (small ? 20 : 22), inner_right = right - (small ? 20 : 22);
  const qreal header_top = top + (small ? 24 : 52), row = small ? 44 : 30, stroke = small ? 26 : 14;
  painter.setBrush(QColor(0xf2, 0xc9, 0x1f));
  painter.drawRect(QRectF(inner_left, header_top, inner_right - inner_left, stroke + 4));
  painter.setBrush(QColor(0x1f, 0x5f, 0xd0));
  const int rows = 3;
  for (int i = 1; i <= rows; ++i) {
    const qreal y = header_top + 4 + i * row;
    const qreal width = (inner_right - inner_left) * (i % 2 == 0 ? 0.62 : 0.86);
    painter.drawRoundedRect(QRectF(inner_left, y, width, stroke), stroke / 2, stroke / 2);
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_icons OUTPUT_FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QString path = folder.filePath(QStringLiteral("colvane-%1.png").arg(size));
    if (!DrawIcon(size).save(path)) {
      std::fprintf(stderr, "draw_icons: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
