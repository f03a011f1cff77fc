#include "forms/Icons.h"

#include <QPainter>
#include <QPolygon>

#include <functional>

namespace {

using TDraw = std::function<void(QPainter &)>;

const QColor kOutline(60, 60, 60);
const QColor kFolderYellow(240, 200, 60);
const QColor kFolderDark(190, 145, 20);
const QColor kPaper(255, 255, 255);
const QColor kBrokenRed(220, 20, 20);

QPixmap Draw(const TDraw &draw) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p);
    p.end();
    return pixmap;
}

void Folder(QPainter &p, const QColor &body = kFolderYellow) {
    p.setPen(kFolderDark);
    p.setBrush(body.darker(115));
    p.drawRect(1, 3, 6, 2);  // the tab
    p.setBrush(body);
    p.drawRect(1, 5, 14, 9);
}

// A sheet of paper with a folded corner; the lines of text are optional.
void Page(QPainter &p, const QColor &paper, const QColor &edge, bool lines) {
    QPolygon sheet;
    sheet << QPoint(3, 1) << QPoint(10, 1) << QPoint(13, 4) << QPoint(13, 14) << QPoint(3, 14);
    p.setPen(edge);
    p.setBrush(paper);
    p.drawPolygon(sheet);
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    if (lines) {
        p.setPen(QColor(120, 120, 160));
        for (int y = 6; y <= 12; y += 2)
            p.drawLine(5, y, 11, y);
    }
}

void Person(QPainter &p, int x, int y, const QColor &shirt) {
    p.setPen(kOutline);
    p.setBrush(QColor(250, 210, 170));
    p.drawEllipse(x + 1, y, 4, 4);
    p.setBrush(shirt);
    p.drawRect(x, y + 5, 6, 4);
}

// A database drum: an upright cylinder.
void Drum(QPainter &p, const QColor &body) {
    p.setPen(kOutline);
    p.setBrush(body);
    p.drawRect(3, 3, 10, 10);
    p.drawEllipse(3, 11, 10, 4);
    p.setPen(Qt::NoPen);
    p.drawRect(4, 10, 9, 3);
    p.setPen(kOutline);
    p.setBrush(body.lighter(130));
    p.drawEllipse(3, 1, 10, 4);
}

// A product is a parcel: a brown box with a lid line and a band.
void Parcel(QPainter &p, const QColor &body) {
    p.setPen(kOutline);
    p.setBrush(body);
    p.drawRect(2, 4, 12, 10);
    p.setBrush(body.lighter(125));
    p.drawRect(1, 2, 14, 3);
    p.setPen(body.darker(160));
    p.drawLine(8, 2, 8, 14);
}

void RedCross(QPainter &p) {
    QPen pen(kBrokenRed);
    pen.setWidth(2);
    p.setPen(pen);
    p.drawLine(3, 3, 13, 13);
    p.drawLine(13, 3, 3, 13);
}

void Gear(QPainter &p, int cx, int cy, const QColor &colour) {
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawRect(cx - 1, cy - 4, 2, 8);
    p.drawRect(cx - 4, cy - 1, 8, 2);
    p.drawEllipse(cx - 3, cy - 3, 6, 6);
    p.setBrush(kPaper);
    p.drawEllipse(cx - 1, cy - 1, 2, 2);
}

void Letter(QPainter &p, const QRect &box, const QString &text, const QColor &colour,
            int pixelSize = 9) {
    QFont f = p.font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

std::vector<QPixmap> MetaTypeImages() {
    const std::vector<TDraw> pictures = {
        // 0 Unknown: a question mark on a grey tile.
        [](QPainter &p) {
            p.setPen(kOutline);
            p.setBrush(QColor(210, 210, 210));
            p.drawRect(1, 1, 13, 13);
            Letter(p, QRect(1, 1, 14, 14), QStringLiteral("?"), QColor(0, 0, 160), 12);
        },
        // 1 Folder.
        [](QPainter &p) { Folder(p); },
        // 2 User Folder: a folder with a person in front of it.
        [](QPainter &p) {
            Folder(p);
            Person(p, 8, 5, QColor(40, 90, 200));
        },
        // 3 Control Panel: a panel with two sliders.
        [](QPainter &p) {
            p.setPen(kOutline);
            p.setBrush(QColor(170, 180, 200));
            p.drawRect(1, 2, 14, 12);
            p.setPen(QColor(40, 40, 40));
            p.drawLine(5, 4, 5, 12);
            p.drawLine(11, 4, 11, 12);
            p.setBrush(QColor(220, 60, 60));
            p.drawRect(3, 9, 4, 2);
            p.setBrush(QColor(60, 160, 60));
            p.drawRect(9, 5, 4, 2);
        },
        // 4 DTML Document: a written page.
        [](QPainter &p) { Page(p, kPaper, kOutline, true); },
        // 5 DTML Method: a page that holds tags rather than prose.
        [](QPainter &p) {
            Page(p, QColor(225, 240, 255), QColor(30, 70, 150), false);
            p.setPen(QColor(30, 70, 150));
            p.drawLine(7, 6, 5, 9);
            p.drawLine(5, 9, 7, 12);
            p.drawLine(9, 6, 11, 9);
            p.drawLine(11, 9, 9, 12);
        },
        // 6 External Method: a gear beside an arrow leaving the box.
        [](QPainter &p) {
            p.setPen(kOutline);
            p.setBrush(QColor(235, 235, 210));
            p.drawRect(1, 1, 10, 10);
            Gear(p, 6, 6, QColor(120, 120, 120));
            p.setPen(QColor(0, 130, 0));
            p.drawLine(9, 13, 15, 13);
            p.drawLine(13, 11, 15, 13);
            p.drawLine(13, 15, 15, 13);
        },
        // 7 File: a blank grey sheet.
        [](QPainter &p) { Page(p, QColor(225, 225, 225), QColor(100, 100, 100), false); },
        // 8 MetaPublisher: an "M" on a purple tile.
        [](QPainter &p) {
            p.setPen(kOutline);
            p.setBrush(QColor(130, 60, 160));
            p.drawRect(1, 1, 13, 13);
            Letter(p, QRect(1, 1, 14, 14), QStringLiteral("M"), kPaper, 10);
        },
        // 9 Image: a framed landscape with a sun.
        [](QPainter &p) {
            p.setPen(kOutline);
            p.setBrush(QColor(150, 200, 255));
            p.drawRect(1, 2, 14, 12);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 220, 0));
            p.drawEllipse(10, 4, 3, 3);
            p.setBrush(QColor(40, 140, 40));
            QPolygon hills;
            hills << QPoint(2, 14) << QPoint(6, 7) << QPoint(9, 11) << QPoint(11, 9)
                  << QPoint(15, 14);
            p.drawPolygon(hills);
        },
        // 10 Z SQL Method: a database drum.
        [](QPainter &p) { Drum(p, QColor(90, 150, 220)); },
        // 11 worldpilot: a globe.
        [](QPainter &p) {
            p.setPen(QColor(0, 60, 120));
            p.setBrush(QColor(60, 140, 220));
            p.drawEllipse(1, 1, 13, 13);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(5, 1, 5, 13);
            p.drawLine(1, 7, 14, 7);
            p.setPen(QColor(60, 180, 60));
            p.drawLine(3, 4, 6, 4);
            p.drawLine(9, 10, 12, 10);
        },
        // 12 zcatalog: a card index under a magnifier.
        [](QPainter &p) {
            p.setPen(kOutline);
            p.setBrush(QColor(250, 240, 200));
            p.drawRect(1, 4, 9, 10);
            p.drawRect(3, 2, 9, 10);
            QPen lens(QColor(40, 40, 40));
            lens.setWidth(2);
            p.setPen(lens);
            p.setBrush(QColor(200, 230, 255));
            p.drawEllipse(7, 6, 5, 5);
            p.drawLine(11, 11, 14, 14);
        },
        // 13 Database Management: a drum with a gear.
        [](QPainter &p) {
            Drum(p, QColor(180, 180, 190));
            Gear(p, 11, 11, QColor(230, 140, 30));
        },
        // 14 Version Management: a branching history.
        [](QPainter &p) {
            p.setPen(QColor(40, 40, 40));
            p.drawLine(4, 2, 4, 14);
            p.drawLine(4, 8, 11, 5);
            p.setBrush(QColor(230, 120, 30));
            p.drawEllipse(2, 1, 4, 4);
            p.drawEllipse(2, 11, 4, 4);
            p.setBrush(QColor(40, 160, 80));
            p.drawEllipse(10, 3, 4, 4);
        },
        // 15 Product Management: a parcel with a gear.
        [](QPainter &p) {
            Parcel(p, QColor(190, 140, 80));
            Gear(p, 11, 10, QColor(120, 120, 200));
        },
        // 16 Product: a parcel.
        [](QPainter &p) { Parcel(p, QColor(190, 140, 80)); },
        // 17 Broken Product: the parcel, crossed out in red.
        [](QPainter &p) {
            Parcel(p, QColor(190, 140, 80));
            RedCross(p);
        },
        // 18 Broken Because Product is Gone: only the parcel's dashed outline
        // is left, crossed out.
        [](QPainter &p) {
            QPen dashed(QColor(120, 120, 120));
            dashed.setStyle(Qt::DashLine);
            p.setPen(dashed);
            p.setBrush(Qt::NoBrush);
            p.drawRect(2, 3, 12, 11);
            RedCross(p);
        },
        // 19 Page Template: a green page of tag brackets around a slot that
        // the template fills.
        [](QPainter &p) {
            const QColor green(20, 120, 90);
            Page(p, QColor(225, 248, 235), green, false);
            p.setPen(green);
            p.drawLine(6, 6, 4, 8);
            p.drawLine(4, 8, 6, 10);
            p.drawLine(10, 6, 12, 8);
            p.drawLine(12, 8, 10, 10);
            p.setPen(QColor(230, 150, 20));
            p.drawLine(7, 8, 9, 8);
            p.drawLine(5, 12, 11, 12);
        },
        // 20 Script (Python): a sheet of code in the colours of Python,
        // lines of blue and yellow.
        [](QPainter &p) {
            const QColor blue(50, 100, 170);
            const QColor yellow(235, 190, 30);
            Page(p, QColor(250, 250, 240), blue, false);
            p.setPen(blue);
            p.drawLine(5, 6, 10, 6);
            p.drawLine(7, 8, 11, 8);
            p.setPen(yellow);
            p.drawLine(7, 10, 11, 10);
            p.drawLine(5, 12, 9, 12);
        },
        // 21 Folder (Ordered): a folder holding a list whose lines grow one
        // by one.
        [](QPainter &p) {
            Folder(p);
            p.setPen(QColor(90, 60, 10));
            p.drawLine(4, 7, 6, 7);
            p.drawLine(4, 9, 8, 9);
            p.drawLine(4, 11, 10, 11);
        },
        // 22 BTreeFolder2: a folder with a small tree in it, one root and
        // two branches.
        [](QPainter &p) {
            Folder(p, QColor(200, 220, 120));
            p.setPen(QColor(40, 90, 30));
            p.drawLine(8, 7, 5, 11);
            p.drawLine(8, 7, 11, 11);
            p.setBrush(QColor(40, 120, 40));
            p.drawRect(7, 6, 2, 2);
            p.drawRect(4, 11, 2, 2);
            p.drawRect(10, 11, 2, 2);
        },
    };
    std::vector<QPixmap> images;
    images.reserve(pictures.size());
    for (const auto &draw : pictures)
        images.push_back(Draw(draw));
    return images;
}

QPixmap WithLockOverlay(const QPixmap &icon) {
    QPixmap out = icon.copy();
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A padlock in the lower right corner: its shackle an arch above, its
    // body a filled block with a keyhole, outlined so it shows on any icon.
    const QColor shackle(70, 70, 70);
    const QColor body(230, 170, 20);
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    p.drawLine(10, 9, 10, 11);
    p.drawLine(14, 9, 14, 11);
    p.drawLine(11, 8, 13, 8);
    p.setPen(kOutline);
    p.setBrush(body);
    p.drawRect(9, 11, 6, 4);
    p.setPen(kOutline);
    p.drawPoint(12, 13);
    p.end();
    return out;
}
