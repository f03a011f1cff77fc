// The start-up row's twin: a bare Qt program whose one window is a
// QWebEngineView showing a local page, until that window is on screen
// (then it prints the time and ends).
//   bare_webview PAGE

#include "bench/bench_shown.h"

#include <QUrl>
#include <QWebEngineView>

namespace {

void Watch() { qApp->installEventFilter(new TShownWatch("")); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Watch)

int main(int argc, char **argv) {
    TShownWatch::Print("MAIN");
    QApplication app(argc, argv);
    QWebEngineView view;
    if (argc > 1)
        view.setUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    view.resize(800, 600);
    view.show();
    return app.exec();
}
