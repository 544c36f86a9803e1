// What the debug console reads while other threads write it: the synthesizer's last message,
// sent from a tick's thread, and the last-error record, written from both threads. Run under
// ThreadSanitizer as well: no race, and no message shown half old and half new.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStringList>
#include <atomic>
#include <thread>

#include "RecordedSynth.h"
#include "app/App.h"
#include "app/LastError.h"
#include "mainwindow/FormDebug.h"
#include "synth/SoundFontseVSTi.h"

namespace {

class DebugConsoleThreads : public RecordedSynth {};

TEST_F(DebugConsoleThreads, TheRefreshReadsWholeMessagesWhileTheTickSendsAndBothRecordErrors) {
  LastError::Take();
  FormDebug console(app());
  console.Form_Load();
  std::atomic<bool> done{false};
  // Every message the tick sends has data 2 = data 1 + 1, so a torn one shows.
  std::thread tick([&] {
    for (int i = 0; i < 20000; ++i) {
      const auto note = uint8_t(i % 100);
      app().synthEngine().SendSynthShortMessage(0x90, note, uint8_t(note + 1));
      if (i % 50 == 0) LastError::Record(LastError::kOverflow, "tick", i);
    }
    done = true;
  });
  int refreshes = 0;
  while (!done || refreshes == 0) {
    console.RSTimer1_Timer();
    LastError::Record(LastError::kOutOfRange, "window", refreshes);
    const QStringList bytes = console.LabelMidiData->text().split(' ');
    ASSERT_EQ(bytes.size(), 3);
    if (bytes[0] != QStringLiteral("0")) {
      EXPECT_EQ(bytes[0].toInt(), 0x90);
      EXPECT_EQ(bytes[2].toInt(), bytes[1].toInt() + 1) << console.LabelMidiData->text().toStdString();
    }
    ++refreshes;
  }
  tick.join();
  console.RSTimer1_Timer();
  EXPECT_EQ(console.LabelMidiData->text(), QStringLiteral("144 99 100"));
  const QStringList lines = console.ErrorLog().split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  for (const QString& line : lines)
    EXPECT_TRUE(line.startsWith(QStringLiteral("| e:6 s:tick d:")) || line.startsWith(QStringLiteral("| e:9 s:window d:")))
        << line.toStdString();
  LastError::Take();
}

}  // namespace
