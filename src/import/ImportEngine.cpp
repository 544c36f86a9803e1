// The import run's engine: workers analyse, a writer writes the rows, the owner's thread only
// hears of it. See ImportEngine.h.
#include "import/ImportEngine.h"

#include <pthread.h>
#include <sched.h>

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "app/Utility.h"
#include "import/ImportRow.h"
#include "platform/SqlDatabase.h"
#include "platform/ThreadPriority.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

// The analyses go lower than the other background threads: a thread of this class yields its core at once to any other
// that wakes, so with every core analysing the tick still finds one.
void RunThisThreadWhenIdle() {
  sched_param param{};
  if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) != 0) platform::LowerThisThreadsPriority();
}

int DefaultAnalysisWorkers() {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, cores - 1);
}

ImportEngine::ImportEngine(platform::SqlDatabase& db, std::vector<std::string> paths, Options options,
                           ImportAnalysisInputs inputs)
    : db_(db),
      dbPath_(db.Path()),
      paths_(std::move(paths)),
      options_(std::move(options)),
      inputs_(std::move(inputs)) {
  workerCount_ = options_.workers > 0 ? options_.workers : DefaultAnalysisWorkers();
  workerCount_ = static_cast<int>(std::min<size_t>(static_cast<size_t>(workerCount_), std::max<size_t>(1, paths_.size())));
  // Enough results ahead to keep every worker busy while the writer commits, and no more: a
  // run of 100,000 files holds a few hundred analyses at most.
  inFlight_ = static_cast<size_t>(workerCount_) * 8 + 32;
  ring_.resize(inFlight_);
}

ImportEngine::~ImportEngine() { StopThreads(); }

bool ImportEngine::Start() {
  if (started_) return !finished_;
  started_ = true;
  if (db_.ReadOnly()) {
    landed_.error = "The song database is read-only: no file was imported.";
    Finish();
    return false;
  }
  if (paths_.empty()) {
    Finish();
    return true;
  }
  for (int i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { Work(); });
  writer_ = std::thread([this] { Write(); });
  return true;
}

bool ImportEngine::AnalysisReady() const {
  return nextToWrite_ < paths_.size() && ring_[nextToWrite_ % inFlight_].has_value();
}

// ---- the workers ----

void ImportEngine::Work() {
  RunThisThreadWhenIdle();
  std::unique_lock lock(mutex_);
  for (;;) {
    workerWait_.wait(lock, [&] {
      return stopThreads_ || nextToAnalyse_ >= paths_.size() || nextToAnalyse_ - nextToWrite_ < inFlight_;
    });
    if (stopThreads_ || nextToAnalyse_ >= paths_.size()) return;
    const size_t index = nextToAnalyse_++;
    lock.unlock();
    FileAnalysis analysis = AnalyseImportFile(paths_[index], inputs_);
    lock.lock();
    ring_[index % inFlight_] = std::move(analysis);
    if (index == nextToWrite_) writerWait_.notify_one();
  }
}

// ---- the writer ----

void ImportEngine::Write() {
  platform::LowerThisThreadsPriority();
  std::string error;
  // A connection of its own: the owner's belongs to the owner's thread.
  auto db = platform::SqlDatabase::Open(dbPath_, platform::SqlDatabase::Mode::Existing, &error);
  if (!db) {
    std::lock_guard lock(mutex_);
    landed_.error = error;
  } else if (options_.skipDuplicates && !LoadStoredNames(*db)) {
    std::lock_guard lock(mutex_);
    landed_.error = db->LastError();
  } else {
    WriteRows(*db);
  }
  // The workers end before the run does, so the owner never waits for an analysis.
  {
    std::lock_guard lock(mutex_);
    stopThreads_ = true;
  }
  workerWait_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  {
    std::lock_guard lock(mutex_);
    writerDone_ = true;
  }
  ownerWait_.notify_all();
  Wake();
}

bool ImportEngine::LoadStoredNames(platform::SqlDatabase& db) {
  auto rows = db.Prepare("SELECT File FROM Songs");
  if (!rows) return false;
  while (rows->Step()) storedNames_.insert(DuplicateKey(platform::DbText(rows->Column(0))));
  return !rows->Failed();
}

void ImportEngine::WriteRows(platform::SqlDatabase& db) {
  // Waking the workers for each row taken costs more than the rows; a quarter of the ring at once.
  const size_t wakeWorkersEvery = std::max<size_t>(1, inFlight_ / 4);
  size_t takenSinceWake = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      writerWait_.wait(lock, [&] { return stopRequested_ || nextToWrite_ >= paths_.size() || AnalysisReady(); });
      if (stopRequested_) {
        landed_.stopped = nextToWrite_ < paths_.size();
        return;
      }
      if (nextToWrite_ >= paths_.size()) return;
    }
    platform::SqlDatabase::Transaction transaction(db);
    if (!transaction.Started()) {
      std::lock_guard lock(mutex_);
      landed_.error = db.LastError();
      return;
    }
    const auto deadline = Clock::now() + std::chrono::duration<double, std::milli>(kBatchMs);
    Result batch;
    std::string last;
    Written written = Written::Yes;
    while (batch.handled < kBatchRows) {
      std::optional<FileAnalysis> analysis;
      size_t index = 0;
      {
        std::unique_lock lock(mutex_);
        const bool woken = writerWait_.wait_until(
            lock, deadline, [&] { return stopRequested_ || nextToWrite_ >= paths_.size() || AnalysisReady(); });
        if (!woken || nextToWrite_ >= paths_.size()) break;
        if (stopRequested_) {
          written = Written::Stopped;
          break;
        }
        index = nextToWrite_++;
        analysis = std::move(ring_[index % inFlight_]);
        ring_[index % inFlight_].reset();
      }
      if (++takenSinceWake >= wakeWorkersEvery) {
        workerWait_.notify_all();
        takenSinceWake = 0;
      }
      written = WriteFile(db, index, std::move(*analysis), batch);
      if (written != Written::Yes) break;
      ++batch.handled;
      last = paths_[index];
    }
    workerWait_.notify_all();
    takenSinceWake = 0;
    // A failed batch is undone whole; the batches before it stay, and so do the rows a stopped
    // batch wrote before the stop came.
    if (written == Written::Failed || !transaction.Commit()) {
      std::lock_guard lock(mutex_);
      landed_.error = db.LastError();
      return;
    }
    std::unique_lock lock(mutex_);
    landed_.imported += batch.imported;
    landed_.handled += batch.handled;
    landed_.ImportInvalidList += batch.ImportInvalidList;
    landed_.ImportExistingList += batch.ImportExistingList;
    if (batch.handled > 0) {
      lastPath_ = std::move(last);
      progressed_ = true;
    }
    if (written == Written::Stopped) {
      landed_.stopped = true;
      return;
    }
    if (nextToWrite_ >= paths_.size()) return;
    awaitingOwner_ = true;
    lock.unlock();
    ownerWait_.notify_all();
    Wake();
    lock.lock();
    writerWait_.wait(lock, [&] { return !awaitingOwner_ || stopRequested_; });
  }
}

ImportEngine::Written ImportEngine::WriteFile(platform::SqlDatabase& db, size_t index, FileAnalysis analysis,
                                              Result& batch) {
  const std::string& path = paths_[index];
  if (analysis.invalid) batch.ImportInvalidList += InvalidFileLine(path, inputs_);
  if (options_.skipDuplicates && storedNames_.count(DuplicateKey(path))) {
    analysis.record.status = "db";
    batch.ImportExistingList += path + "\r\n";
  }
  if (analysis.record.status != "ok") return Written::Yes;
  const std::string name = Utility::FileNameFromPath(path, true);
  std::string stored = path;
  if (storePathOf) {
    std::optional<std::string> answer = AskStorePath(path, name);
    if (!answer) return Written::Stopped;
    stored = std::move(*answer);
  }
  if (!ImportRow::InsertImportedRow(db, analysis.record, options_.row, stored, name)) return Written::Failed;
  if (options_.skipDuplicates) storedNames_.insert(DuplicateKey(name));
  ++batch.imported;
  return Written::Yes;
}

std::optional<std::string> ImportEngine::AskStorePath(const std::string& path, const std::string& name) {
  std::unique_lock lock(mutex_);
  question_.emplace(path, name);
  answer_.reset();
  lock.unlock();
  ownerWait_.notify_all();
  Wake();
  lock.lock();
  // A question the owner has taken is answered even when the run stops meanwhile: the answer
  // is the user's, and the file in hand is written with it.
  writerWait_.wait(lock, [&] { return answer_.has_value() || stopThreads_ || (stopRequested_ && !questionTaken_); });
  question_.reset();
  questionTaken_ = false;
  if (!answer_) return std::nullopt;
  std::optional<std::string> answer = std::move(answer_);
  answer_.reset();
  return answer;
}

// ---- the owner's side ----

void ImportEngine::RunOnEventLoop() {
  onEventLoop_ = true;
  if (!finished_) Wake();
}

void ImportEngine::Wake() {
  if (!onEventLoop_ || wakePending_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        wakePending_ = false;
        Poll();
      },
      Qt::QueuedConnection);
}

void ImportEngine::Poll() {
  if (!started_ || finished_ || inOwnerCall_) return;
  const auto start = Clock::now();
  bool progressed = false;
  bool done = false;
  std::optional<std::pair<std::string, std::string>> question;
  std::string last;
  {
    // The workers hold the lock only for a moment, but they run when nothing else wants the
    // core: one caught holding it may wait a while for its turn. From the event loop the
    // owner comes back shortly rather than wait with it.
    std::unique_lock lock(mutex_, std::defer_lock);
    if (onEventLoop_) {
      if (!lock.try_lock()) {
        QTimer::singleShot(1, this, [this] { Poll(); });
        return;
      }
    } else {
      lock.lock();
    }
    progressed = std::exchange(progressed_, false);
    if (progressed) {
      result_.imported = landed_.imported;
      result_.handled = landed_.handled;
      last = lastPath_;
    }
    if (question_ && !questionTaken_ && !stopRequested_) {
      question = question_;
      questionTaken_ = true;
    }
    done = writerDone_;
  }
  longestSliceMs_ = std::max(longestSliceMs_, MsSince(start));

  if (progressed) {
    if (onProgress) onProgress(result_.handled, last);
    // Seen: the writer may go on, unless the owner stopped the run on seeing it.
    {
      std::lock_guard lock(mutex_);
      awaitingOwner_ = false;
    }
    writerWait_.notify_all();
  }
  if (question && storePathOf) {
    inOwnerCall_ = true;
    std::string answer = storePathOf(question->first, question->second);
    inOwnerCall_ = false;
    {
      std::lock_guard lock(mutex_);
      answer_ = std::move(answer);
    }
    writerWait_.notify_all();
  }
  if (done) Finish();
}

void ImportEngine::RunToEnd() {
  while (started_ && !finished_) {
    {
      std::unique_lock lock(mutex_);
      ownerWait_.wait(lock, [&] { return progressed_ || (question_ && !questionTaken_ && !stopRequested_) || writerDone_; });
    }
    Poll();
  }
}

void ImportEngine::RequestStop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  writerWait_.notify_all();
}

void ImportEngine::Finish() {
  if (finished_) return;
  const auto start = Clock::now();
  // The writer has said it is done: it only has to return.
  if (writer_.joinable()) writer_.join();
  {
    std::lock_guard lock(mutex_);
    result_ = landed_;
  }
  finished_ = true;
  longestSliceMs_ = std::max(longestSliceMs_, MsSince(start));
  if (onFinished) onFinished();
}

void ImportEngine::StopThreads() {
  // A question not answered yet never will be: the writer stops waiting for it.
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    stopThreads_ = true;
  }
  writerWait_.notify_all();
  workerWait_.notify_all();
  if (writer_.joinable()) writer_.join();
  // Never started a writer: the workers are ours to join.
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
}
