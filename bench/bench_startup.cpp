// Quillet as it starts, until its settings window is on screen (then it
// prints the time and ends): the start-up row of quillet_bench.
//   quillet_startup --settings FILE

#include "app/Application.h"
#include "bench/bench_shown.h"

namespace {

void Watch() { qApp->installEventFilter(new TShownWatch("TSettings")); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Watch)

int main(int argc, char **argv) {
    TShownWatch::Print("MAIN");
    return RunQuillet(argc, argv);
}
