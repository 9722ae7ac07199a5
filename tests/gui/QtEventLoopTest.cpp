// The event loop on Qt's loop: paced timers of the windows' displays.

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <string>

#include "gui/base/QtEventLoop.h"

namespace orvane::test {
namespace {

// Runs Qt's loop for `ms`, blocking between events as the application does.
void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

class QtEventLoopTest : public QObject {
  Q_OBJECT

 private slots:
  // Timers of 100 and 200 ms started at different moments: every tick of the slower one
  // comes in the same turn of the loop as one of the faster, with no wait in between.
  void pacedTimersOfRelatedPeriodsTickInTheSameTurn() {
    CRealClock clock;
    CQtEventLoop loop(clock);
    std::string events;  // a: fast tick, b: slow tick, |: the loop went to wait
    const auto blocked = connect(QAbstractEventDispatcher::instance(),
                                 &QAbstractEventDispatcher::aboutToBlock, this,
                                 [&events] { events += '|'; });
    loop.StartPacedTimer({this, 1}, Ms(100), [&events] { events += 'a'; });
    RunFor(30);
    loop.StartPacedTimer({this, 2}, Ms(200), [&events] { events += 'b'; });
    RunFor(1100);
    disconnect(blocked);
    loop.StopTimer({this, 1});
    loop.StopTimer({this, 2});

    QVERIFY2(std::count(events.begin(), events.end(), 'b') >= 3, events.c_str());
    QVERIFY2(std::count(events.begin(), events.end(), 'a') >= 6, events.c_str());
    for (std::size_t i = events.find('b'); i != std::string::npos; i = events.find('b', i + 1)) {
      const std::size_t turn = events.rfind('|', i);
      const std::size_t fast = events.rfind('a', i);
      QVERIFY2(fast != std::string::npos && (turn == std::string::npos || fast > turn),
               events.c_str());
    }
  }

  // Starting, stopping and asking work the same for both kinds of timer under one key; a
  // tick that stops another timer due in the same turn keeps that one from ticking.
  void oneKeyOneTimerAndAStopWithinTheTurnHolds() {
    CRealClock clock;
    CQtEventLoop loop(clock);
    int plain = 0, paced = 0, stopped = 0;
    loop.StartTimer({this, 1}, Ms(20), [&plain] { ++plain; });
    loop.StartPacedTimer({this, 1}, Ms(20), [&paced] { ++paced; });  // replaces the plain one
    QVERIFY(loop.IsTimerRunning({this, 1}));
    // Both due at every multiple of 100 ms; the first in order stops the second.
    loop.StartPacedTimer({this, 2}, Ms(100), [&] { loop.StopTimer({this, 3}); });
    loop.StartPacedTimer({this, 3}, Ms(100), [&stopped] { ++stopped; });
    RunFor(250);
    QCOMPARE(plain, 0);
    QVERIFY(paced > 0);
    QCOMPARE(stopped, 0);
    QVERIFY(!loop.IsTimerRunning({this, 3}));

    loop.StartTimer({this, 1}, Ms(20), [&plain] { ++plain; });  // back to a plain timer
    const int pacedBefore = paced;
    RunFor(100);
    QVERIFY(plain > 0);
    QCOMPARE(paced, pacedBefore);
    loop.StopTimer({this, 1});
    loop.StopTimer({this, 2});
    QVERIFY(!loop.IsTimerRunning({this, 1}));
    QVERIFY(!loop.IsTimerRunning({this, 2}));
    const int plainBefore = plain;
    RunFor(60);
    QCOMPARE(plain, plainBefore);
  }

  // A tick that waits in a loop of its own (a modal box) leaves the other paced timers
  // ticking, and is not entered again meanwhile.
  void aTickInANestedLoopLeavesTheOthersTicking() {
    CRealClock clock;
    CQtEventLoop loop(clock);
    int modal = 0, other = 0, otherDuringModal = 0, reentered = -1;
    bool inModal = false;
    loop.StartPacedTimer({this, 1}, Ms(50), [&] {
      ++modal;
      if (modal > 1) return;
      inModal = true;
      const int before = other;
      RunFor(400);
      otherDuringModal = other - before;
      reentered = modal - 1;
      inModal = false;
    });
    loop.StartPacedTimer({this, 2}, Ms(50), [&other] { ++other; });
    QTRY_VERIFY_WITH_TIMEOUT(modal >= 1 && !inModal, 5000);
    loop.StopTimer({this, 1});
    loop.StopTimer({this, 2});
    QVERIFY2(otherDuringModal >= 3, qPrintable(QString::number(otherDuringModal)));
    QCOMPARE(reentered, 0);
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::QtEventLoopTest)
#include "QtEventLoopTest.moc"
