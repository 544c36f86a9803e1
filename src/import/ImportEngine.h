// One import run over files: each file analysed on a worker thread, the rows written in file
// order by a writer thread on a connection of its own, each batch of rows one transaction, so
// that neither the analyses nor the database's waits for the disk ever hold up the thread
// that started the run (the user-interface thread, where a timer-mode-0 tick runs). Touches
// no window: paths and options in; progress, the count and the two lists out, delivered on
// the owner's thread.
// Workers and the writer: their own threads, below the tick's priority. Everything else: the
// thread that built the engine.
#pragma once

#include <QObject>

#include <atomic>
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

// For a thread that analyses files: it runs only on a core nothing else wants.
void RunThisThreadWhenIdle();
// The analysing threads a run starts: the machine's cores less one.
int DefaultAnalysisWorkers();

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
  // Called on the owner's thread as batches land, with the files handled so far and the last.
  using Progress = std::function<void(int64_t handled, const std::string& path)>;

  // A batch of rows is one transaction: it ends after this long, or this many rows, whichever
  // comes first. Progress shows at least this often; the next batch starts once the owner has
  // seen this one, so a stop asked on seeing it writes no row after it.
  static constexpr double kBatchMs = 100.0;
  static constexpr int64_t kBatchRows = 250;

  // `db` is the owner's connection to the database the rows go to: the run refuses it when it
  // cannot be written, and writes through a connection of its own to the same file.
  ImportEngine(platform::SqlDatabase& db, std::vector<std::string> paths, Options options,
               ImportAnalysisInputs inputs);
  ~ImportEngine() override;
  ImportEngine(const ImportEngine&) = delete;
  ImportEngine& operator=(const ImportEngine&) = delete;

  // Starts the workers and the writer. False, with the reason in result().error, when the
  // database cannot be written: then no file is read.
  bool Start();
  // Delivers progress, questions and the end from the event loop as they come.
  void RunOnEventLoop();
  // Delivers what has come in since the last call; returns at once.
  void Poll();
  // Waits for the run's end, delivering progress and answering questions meanwhile.
  void RunToEnd();
  // No file's row is written after the one in hand; the rows written stay.
  void RequestStop();

  bool Finished() const { return finished_; }
  // While the run goes on, the counts delivered so far; the lists come with the end.
  const Result& result() const { return result_; }
  int WorkerCount() const { return workerCount_; }
  // The longest the owner's thread spent in the engine at once, in ms.
  double LongestSliceMs() const { return longestSliceMs_; }
  // True while the owner answers a question of the writer (which may run the event loop).
  bool AnsweringQuestion() const { return inOwnerCall_; }

  Progress onProgress;
  std::function<void()> onFinished;
  // The path the row of an accepted file stores, given its path and name: the path itself
  // when unset. Asked on the owner's thread; it may show a question, and the writer waits.
  std::function<std::string(const std::string& path, const std::string& name)> storePathOf;

 private:
  enum class Written { Yes, Failed, Stopped };
  void Work();
  void Write();
  void WriteRows(platform::SqlDatabase& db);
  bool LoadStoredNames(platform::SqlDatabase& db);
  // The duplicate test and the row of one analysed file, counted in `batch`.
  Written WriteFile(platform::SqlDatabase& db, size_t index, FileAnalysis analysis, Result& batch);
  // The owner's answer for the path to store; nothing when the run stopped meanwhile.
  std::optional<std::string> AskStorePath(const std::string& path, const std::string& name);
  bool AnalysisReady() const;  // under mutex_
  void Wake();
  void Finish();
  void StopThreads();

  platform::SqlDatabase& db_;
  const std::string dbPath_;
  const std::vector<std::string> paths_;
  const Options options_;
  const ImportAnalysisInputs inputs_;
  int workerCount_ = 1;
  size_t inFlight_ = 1;  // analyses done or under way ahead of the rows

  // Shared by the workers, the writer and the owner, under mutex_.
  std::mutex mutex_;
  std::condition_variable workerWait_;  // room for another analysis, or stop
  std::condition_variable writerWait_;  // the next file's analysis is in, an answer, or stop
  std::condition_variable ownerWait_;   // progress, a question, or the writer's end
  std::vector<std::optional<FileAnalysis>> ring_;
  size_t nextToAnalyse_ = 0;
  size_t nextToWrite_ = 0;
  bool stopThreads_ = false;
  bool stopRequested_ = false;
  // What the writer has landed, for the owner.
  Result landed_;
  std::string lastPath_;
  bool progressed_ = false;
  bool awaitingOwner_ = false;  // a batch landed that the owner has not seen yet
  bool writerDone_ = false;
  // A question of the writer for the owner.
  std::optional<std::pair<std::string, std::string>> question_;
  bool questionTaken_ = false;  // the owner is answering it
  std::optional<std::string> answer_;

  std::atomic<bool> onEventLoop_{false};
  std::atomic<bool> wakePending_{false};
  std::vector<std::thread> workers_;
  std::thread writer_;
  std::unordered_set<std::string> storedNames_;  // the writer's
  bool started_ = false;
  bool finished_ = false;
  bool inOwnerCall_ = false;
  double longestSliceMs_ = 0;
  Result result_;
};
