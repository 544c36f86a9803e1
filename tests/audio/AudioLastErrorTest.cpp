// The audio component's last error, as the debug console shows it: each kind of failure
// leaves its code and text, and a later success leaves them as they were.
#include <functional>
#include <string>

#include "AudioFixture.h"
#include "audio/AudioComponent.h"

namespace {

class AudioLastError : public AudioFixture {};

TEST_F(AudioLastError, EachFailureLeavesItsCodeAndText) {
  using AC = audio::AudioComponent;
  EXPECT_EQ(ac().LastErrorCode(), AC::kNoError);
  EXPECT_EQ(ac().LastErrorText(), "");
  struct Case {
    const char* what;
    std::function<void()> fail;
    int32_t code;
    std::string text;
  };
  const std::string wav = ConstantWav("fine.wav", 4410, 0.5f);
  const Case cases[] = {
      {"open", [&] { EXPECT_FALSE(ac().Open(0, File("missing.wav"))); }, AC::kOpenFailed, "missing.wav"},
      {"open on the loader", [&] {
         ASSERT_TRUE(ac().OpenAsync(1, File("gone.mp3")));
         ASSERT_TRUE(WaitFor("failed"));
       }, AC::kOpenFailed, "gone.mp3"},
      {"device lost", [&] {
         audio().disconnect();
         ac().CheckOutputs();
       }, AC::kOutputLost, "is no longer available"},
      {"device that cannot open", [&] { ac().ReleaseDevices(); }, AC::kOutputOpenFailed, "cannot be opened"},
  };
  for (const Case& c : cases) {
    c.fail();
    EXPECT_EQ(ac().LastErrorCode(), c.code) << c.what;
    EXPECT_NE(ac().LastErrorText().find(c.text), std::string::npos) << c.what << ": " << ac().LastErrorText();
    // Success clears nothing: the error is the last one met.
    EXPECT_TRUE(ac().OpenFast(2, wav));
    EXPECT_EQ(ac().LastErrorCode(), c.code) << c.what;
  }
}

}  // namespace
