// Reading and writing the sample pads' rows of table SAMPLES. User-interface thread.
#include "songdb/SampleBanks.h"

#include <algorithm>
#include <cctype>

#include "platform/SqlDatabase.h"

namespace SampleBanks {

namespace {

// Volumes run from 0 to 100, so a stored value above this mark can carry the loop flag as well:
// 150 is a looping pad at 50, while exactly 100 is a plain pad at full volume.
constexpr int64_t kLoopMark = 100;
constexpr size_t kShortestPath = 4;

// A path shorter than three characters is taken whole, since the subtraction would wrap round. No
// dot is looked for.
std::string UpperTail(const std::string& path) {
  std::string tail = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  for (char& c : tail) c = char(std::toupper(static_cast<unsigned char>(c)));
  return tail;
}

}  // namespace

bool IsEmpty(const SamplePad& pad) { return pad.Path.size() < kShortestPath; }

PadKind KindOf(const std::string& path) {
  const std::string tail = UpperTail(path);
  if (tail == "TXT" || tail == "RTF") return PadKind::Text;
  if (tail == "BMP" || tail == "GIF" || tail == "JPG") return PadKind::Picture;
  return PadKind::Audio;
}

bool IsSoundFile(const std::string& path) {
  const std::string tail = UpperTail(path);
  return tail == "MP3" || tail == "WAV";
}

// A looping pad at volume 0 is stored as 101: 100 would read back as a plain pad at full
// volume.
int64_t StoredVolume(const SamplePad& pad) {
  if (!pad.Loop) return pad.Vol;
  return kLoopMark + std::max<int64_t>(pad.Vol, 1);
}

// The mark comes off before the clamp: 250 becomes a loop at 100, and a negative value a plain pad
// at 0.
void ReadVolume(int64_t stored, SamplePad& pad) {
  pad.Loop = stored > kLoopMark;
  if (pad.Loop) stored -= kLoopMark;
  pad.Vol = uint8_t(std::clamp<int64_t>(stored, 0, 100));
}

// SQLite keeps no stored order: each row goes to the pad its Chan names.
bool Load(platform::SqlDatabase& db, int bank, SampleBank& pads) {
  // Cleared before the query, so a failed read leaves no pads of the bank loaded before.
  pads = SampleBank{};
  const auto rows = db.Query("SELECT Chan, Vol, Perc FROM SAMPLES WHERE Bank = ? ORDER BY Chan", {int64_t{bank}});
  if (!rows) return false;
  for (const auto& row : rows->Rows()) {
    const int64_t chan = platform::DbInt(row[0]);
    // Chan indexes the array, so a number outside 1 to 10 must be dropped here. Of two rows for
    // one pad, the later one read stays.
    if (chan < 1 || chan > SongDatabase::kSamplePads) continue;
    SamplePad& pad = pads[size_t(chan)];
    pad.Path = platform::DbText(row[2]);
    ReadVolume(platform::DbIsNull(row[1]) ? SongDatabase::kSampleDefaultVolume : platform::DbInt(row[1]), pad);
  }
  return true;
}

bool Save(platform::SqlDatabase& db, int bank, int pad, const SamplePad& value) {
  platform::SqlDatabase::Transaction transaction(db);
  if (!transaction.Started()) return false;
  const std::vector<platform::DbValue> key{int64_t{bank}, int64_t{pad}};
  const auto rows = db.Scalar("SELECT COUNT(*) FROM SAMPLES WHERE Bank = ? AND Chan = ?", key);
  if (!rows) return false;
  // An UPDATE that matches no row still succeeds in SQLite, so the row must exist before the two
  // updates; otherwise the pad would be lost while Save reports success.
  if (platform::DbInt(*rows) == 0 && !db.Execute("INSERT INTO SAMPLES (Bank, Chan, Vol, Perc) VALUES (?, ?, 100, '')", key))
    return false;
  return db.Execute("UPDATE SAMPLES SET Perc = ? WHERE Bank = ? AND Chan = ?", {value.Path, key[0], key[1]}) &&
         db.Execute("UPDATE SAMPLES SET Vol = ? WHERE Bank = ? AND Chan = ?", {StoredVolume(value), key[0], key[1]}) &&
         transaction.Commit();
}

}  // namespace SampleBanks
