// The import run's engine: workers analyse, the owner's thread writes. See ImportEngine.h.
#include "import/ImportEngine.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "app/Utility.h"
#include "import/DataBaseF.h"
#include "platform/SqlDatabase.h"

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Analyses run below the tick's priority: a tick waiting for a core costs a late note, an
// analysis waiting costs nothing anyone hears.
void LowerThisThreadsPriority() {
  const auto self = static_cast<id_t>(gettid());
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, self);
  if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(19, nice + 10));
}

}  // namespace

ImportEngine::ImportEngine(platform::SqlDatabase& db, std::vector<std::string> paths, Options options,
                           ImportAnalysisInputs inputs)
    : db_(db), paths_(std::move(paths)), options_(std::move(options)), inputs_(std::move(inputs)) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  workerCount_ = options_.workers > 0 ? options_.workers : std::max(1, cores - 1);
  workerCount_ = static_cast<int>(std::min<size_t>(static_cast<size_t>(workerCount_), std::max<size_t>(1, paths_.size())));
  // Enough results ahead to keep every worker busy through a slice, and no more: a run of
  // 100,000 files holds a few hundred analyses at most.
  inFlight_ = static_cast<size_t>(workerCount_) * 8 + 32;
  ring_.resize(inFlight_);
}

ImportEngine::~ImportEngine() { StopWorkers(); }

bool ImportEngine::Start() {
  if (started_) return !finished_;
  started_ = true;
  if (db_.ReadOnly()) {
    Finish("The song database is read-only: no file was imported.");
    return false;
  }
  namesLoaded_ = !options_.skipDuplicates;
  if (paths_.empty()) {
    Finish({});
    return true;
  }
  for (int i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { Work(); });
  return true;
}

void ImportEngine::Work() {
  LowerThisThreadsPriority();
  std::unique_lock lock(mutex_);
  for (;;) {
    workerWait_.wait(lock, [&] {
      return stopWorkers_ || nextToAnalyse_ >= paths_.size() || nextToAnalyse_ - nextToWrite_ < inFlight_;
    });
    if (stopWorkers_ || nextToAnalyse_ >= paths_.size()) return;
    const size_t index = nextToAnalyse_++;
    lock.unlock();
    FileAnalysis analysis = AnalyseImportFile(paths_[index], inputs_);
    lock.lock();
    ring_[index % inFlight_] = std::move(analysis);
    if (index == nextToWrite_) {
      resultWait_.notify_all();
      lock.unlock();
      Wake();
      lock.lock();
    }
  }
}

void ImportEngine::StopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopWorkers_ = true;
  }
  workerWait_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void ImportEngine::RunOnEventLoop() {
  onEventLoop_ = true;
  if (!finished_) Wake();
}

void ImportEngine::Wake() {
  if (!onEventLoop_ || wakePending_.exchange(true)) return;
  QMetaObject::invokeMethod(this, &ImportEngine::OnWake, Qt::QueuedConnection);
}

void ImportEngine::OnWake() {
  wakePending_ = false;
  RunSlice();
  // More is waiting: the next slice after the timers due, so a tick on this thread runs between.
  if (!finished_ && (!namesLoaded_ || NextReady()) && !wakePending_.exchange(true))
    QTimer::singleShot(0, this, &ImportEngine::OnWake);
}

bool ImportEngine::NextReady() {
  std::lock_guard lock(mutex_);
  return nextToWrite_ < paths_.size() && ring_[nextToWrite_ % inFlight_].has_value();
}

void ImportEngine::RequestStop() {
  stopRequested_ = true;
  Wake();
}

bool ImportEngine::LoadStoredNames(std::chrono::steady_clock::time_point start) {
  // Stepped, not read whole: a slice stops reading when its time is up and the next goes on
  // from the last ID read.
  auto rows = db_.Prepare("SELECT ID, File FROM Songs WHERE ID > ? ORDER BY ID", {namesAfterId_});
  if (!rows) return false;
  for (int read = 0;; ++read) {
    if (read % 64 == 63 && MsSince(start) >= kSliceBudgetMs) return true;
    if (!rows->Step()) break;
    namesAfterId_ = platform::DbInt(rows->Column(0));
    storedNames_.insert(DuplicateKey(platform::DbText(rows->Column(1))));
  }
  if (rows->Failed()) return false;
  namesLoaded_ = true;
  return true;
}

bool ImportEngine::WriteFile(int64_t index, FileAnalysis analysis) {
  const std::string& path = paths_[static_cast<size_t>(index)];
  if (analysis.invalid) result_.ImportInvalidList += InvalidFileLine(path, inputs_);
  if (options_.skipDuplicates) {
    const std::string key = DuplicateKey(path);
    if (storedNames_.count(key)) {
      analysis.record.status = "db";
      result_.ImportExistingList += path + "\r\n";
    }
  }
  if (analysis.record.status != "ok") return true;
  const std::string name = Utility::FileNameFromPath(path, true);
  const std::string stored = storePathOf ? storePathOf(path, name) : path;
  if (!DataBaseF::InsertImportedRow(db_, analysis.record, options_.row, stored, name)) return false;
  if (options_.skipDuplicates) storedNames_.insert(DuplicateKey(name));
  ++result_.imported;
  return true;
}

void ImportEngine::RunSlice() {
  if (!started_ || finished_ || inSlice_) return;
  inSlice_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inSlice_};
  const auto start = std::chrono::steady_clock::now();
  if (!namesLoaded_) {
    if (!LoadStoredNames(start)) Finish(db_.LastError());
    longestSliceMs_ = std::max(longestSliceMs_, MsSince(start));
    return;
  }
  if (!stopRequested_ && !NextReady()) return;

  platform::SqlDatabase::Transaction transaction(db_);
  if (!transaction.Started()) return Finish(db_.LastError());
  const int64_t importedBefore = result_.imported;
  const int64_t handledBefore = result_.handled;
  bool failed = false;
  while (!stopRequested_ && MsSince(start) < kSliceBudgetMs) {
    std::optional<FileAnalysis> analysis;
    {
      std::lock_guard lock(mutex_);
      if (nextToWrite_ >= paths_.size() || !ring_[nextToWrite_ % inFlight_]) break;
      analysis = std::move(ring_[nextToWrite_ % inFlight_]);
      ring_[nextToWrite_ % inFlight_].reset();
      ++nextToWrite_;
    }
    workerWait_.notify_one();
    if (!WriteFile(result_.handled, std::move(*analysis))) {
      failed = true;
      break;
    }
    ++result_.handled;
  }
  if (failed || !transaction.Commit()) {
    // The slice is undone whole; the slices before it stay.
    result_.imported = importedBefore;
    result_.handled = handledBefore;
    return Finish(db_.LastError());
  }
  longestSliceMs_ = std::max(longestSliceMs_, MsSince(start));
  if (onProgress && result_.handled > handledBefore)
    onProgress(result_.handled, paths_[static_cast<size_t>(result_.handled - 1)]);
  if (stopRequested_) {
    result_.stopped = true;
    return Finish({});
  }
  if (result_.handled == static_cast<int64_t>(paths_.size())) Finish({});
}

void ImportEngine::RunToEnd() {
  while (started_ && !finished_) {
    if (namesLoaded_ && !stopRequested_) {
      std::unique_lock lock(mutex_);
      resultWait_.wait(lock, [&] { return nextToWrite_ >= paths_.size() || ring_[nextToWrite_ % inFlight_].has_value(); });
    }
    RunSlice();
  }
}

void ImportEngine::Finish(std::string error) {
  finished_ = true;
  result_.error = std::move(error);
  StopWorkers();
  if (onFinished) onFinished();
}
