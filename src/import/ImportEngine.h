// One import run over files: each file analysed on a worker thread, the rows written in file
// order on the thread that owns the database, in slices short enough that a sequencer tick on
// that thread is never held up. Touches no window: paths and options in; progress, the count
// and the two lists out.
// Workers: their own threads, below the tick's priority. Everything else: the thread that
// built the engine (the user-interface thread in the program).
#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "import/ImportAnalysis.h"

namespace platform {
class SqlDatabase;
}

class ImportEngine : public QObject {
  Q_OBJECT

 public:
  struct Options {
    ImportRowOptions row;
    bool skipDuplicates = false;
    int workers = 0;  // 0: the machine's cores less one
  };
  struct Result {
    int64_t imported = 0;   // rows written
    int64_t handled = 0;    // files whose turn came, written or not
    std::string ImportInvalidList;
    std::string ImportExistingList;
    bool stopped = false;
    std::string error;  // why the run never started or ended early; empty otherwise
  };
  // Called after each slice with the files handled so far and the last of them.
  using Progress = std::function<void(int64_t handled, const std::string& path)>;

  // No slice of rows runs longer than this on the database's thread (its commit included,
  // which takes the rest of the 5 ms).
  static constexpr double kSliceBudgetMs = 3.0;

  ImportEngine(platform::SqlDatabase& db, std::vector<std::string> paths, Options options,
               ImportAnalysisInputs inputs);
  ~ImportEngine() override;
  ImportEngine(const ImportEngine&) = delete;
  ImportEngine& operator=(const ImportEngine&) = delete;

  // Starts the workers. False, with the reason in result().error, when the database cannot
  // be written: then no file is read.
  bool Start();
  // Runs the slices from the event loop as the analyses come in, until the run ends.
  void RunOnEventLoop();
  // One slice: the analyses that are in, in file order, as rows in one transaction, for at
  // most the slice budget. Returns at once when the next file's analysis is not in yet.
  void RunSlice();
  // Runs slices, waiting for the analyses, until the run ends.
  void RunToEnd();
  // No row is written after this; the rows written stay.
  void RequestStop();

  bool Finished() const { return finished_; }
  // True while a slice runs (a question inside it runs the event loop).
  bool InSlice() const { return inSlice_; }
  const Result& result() const { return result_; }
  int WorkerCount() const { return workerCount_; }
  // The longest slice so far, in ms.
  double LongestSliceMs() const { return longestSliceMs_; }

  Progress onProgress;
  std::function<void()> onFinished;
  // The path the row of an accepted file stores, given its path and name: the path itself
  // when unset. It may show a question: the slice then waits for the answer.
  std::function<std::string(const std::string& path, const std::string& name)> storePathOf;

 private:
  void Work();
  void Wake();
  void OnWake();
  bool NextReady();
  // Reads the table's file names for the duplicate test until the slice's time is up; false
  // when the database failed.
  bool LoadStoredNames(std::chrono::steady_clock::time_point start);
  // The duplicate test and the row of one analysed file; false when the database failed.
  bool WriteFile(int64_t index, FileAnalysis analysis);
  void Finish(std::string error);
  void StopWorkers();

  platform::SqlDatabase& db_;
  const std::vector<std::string> paths_;
  const Options options_;
  const ImportAnalysisInputs inputs_;
  int workerCount_ = 1;
  size_t inFlight_ = 1;  // analyses done or under way ahead of the rows

  // Shared with the workers, under mutex_.
  std::mutex mutex_;
  std::condition_variable workerWait_;  // room for another analysis, or stop
  std::condition_variable resultWait_;  // the next file's analysis is in
  std::vector<std::optional<FileAnalysis>> ring_;
  size_t nextToAnalyse_ = 0;
  size_t nextToWrite_ = 0;
  bool stopWorkers_ = false;
  std::atomic<bool> wakePending_{false};

  std::vector<std::thread> workers_;
  bool started_ = false;
  std::atomic<bool> onEventLoop_{false};
  bool stopRequested_ = false;
  bool inSlice_ = false;  // a question inside a slice runs the event loop, which may wake us
  bool finished_ = false;
  bool namesLoaded_ = false;
  int64_t namesAfterId_ = 0;
  std::unordered_set<std::string> storedNames_;
  double longestSliceMs_ = 0;
  Result result_;
};
