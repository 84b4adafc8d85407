/*
 * Opens an OpenAL device for playback or off-screen rendering and hands out the buffers and
 * sources that voices play with. Failing to open is not an error for the caller: it gets a silent
 * device, on which only the game clock advances and buffer and source requests return 0. Methods
 * that issue OpenAL calls first go through `MakeCurrent`, since those calls act on whichever
 * context is current. Buffers are cached per clip id until the device is destroyed, while sources
 * are returned one by one through `DeleteSource`.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Log.h"
#include "engine/core/StderrCapture.h"

namespace eng {
namespace {

// OpenAL has one current context per process; remember whose it is so voices switch only
// when two devices are open at once (tests).
AudioDevice* gCurrent = nullptr;

}  // namespace

// Plain handles with no destructor: the failure path of `Open` and `~AudioDevice` release them.
// `renderSamples` is set only in loopback mode.
struct AudioDevice::Al {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

bool AudioDevice::LoopbackAvailable() { return alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE; }

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMode mode) {
  if (mode == AudioMode::Silent) return std::unique_ptr<AudioDevice>(new AudioDevice(AudioMode::Silent, nullptr));

  auto al = std::make_unique<Al>();
  const char* what = "";
  if (mode == AudioMode::Real) {
    // Without a sound card the audio library and its back ends print a dozen lines of their
    // own; the warning below says the same in one, so theirs go to the log file.
    StderrCapture chatter;
    al->device = alcOpenDevice(nullptr);
    what = "the default audio device";
    if (al->device) al->context = alcCreateContext(al->device, nullptr);
    // A device that opened without yielding a context counts as a failure too, so its messages
    // also go to the log.
    if (al->context) {
      chatter.ReleaseToTerminal();
    } else {
      chatter.ReleaseToLog("audio library");
    }
  } else {
    what = "the loopback audio device";
    if (LoopbackAvailable()) {
      auto openLoopback =
          reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
      auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
          alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
      al->renderSamples =
          reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
      if (openLoopback && formatSupported && al->renderSamples) al->device = openLoopback(nullptr);
      if (al->device &&
          formatSupported(al->device, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) == ALC_TRUE) {
        // Float output: integer output is dithered, so silence would not render as zeros.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,           ALC_FREQUENCY,   kLoopbackRate,
                                     0};
        al->context = alcCreateContext(al->device, attributes);
      }
    }
  }
  // From here `al` belongs to the new device, so the cleanup below runs only when no context could
  // be created or made current.
  if (al->context && alcMakeContextCurrent(al->context) == ALC_TRUE) {
    auto device = std::unique_ptr<AudioDevice>(new AudioDevice(mode, std::move(al)));
    gCurrent = device.get();
    Log::Info(fmt::format("Audio: opened {}", what));
    return device;
  }
  // The context goes first, because OpenAL refuses to close a device that still has one.
  if (al->context) alcDestroyContext(al->context);
  if (al->device) alcCloseDevice(al->device);
  Log::Warning(fmt::format("Audio: could not open {}; sound runs silent on the game clock", what));
  return std::unique_ptr<AudioDevice>(new AudioDevice(AudioMode::Silent, nullptr));
}

// `Open` passes a null `al` for silent devices, which is why most methods test `al_` rather than
// the mode.
AudioDevice::AudioDevice(AudioMode mode, std::unique_ptr<Al> al) : mode_(mode), al_(std::move(al)) {}

// Voices detach first, while the context still exists, and the loop ends only because each detach
// shrinks `voices_`. Buffers follow, as OpenAL will not delete one still attached to a source.
// Clearing `gCurrent` keeps a later device from being compared with a dead pointer.
AudioDevice::~AudioDevice() {
  // Voices may outlive the device in a careless shutdown order; leave them inert, not dangling.
  while (!voices_.empty()) voices_.back()->DetachFromDevice();
  if (!al_) return;
  MakeCurrent();
  for (const auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  gCurrent = nullptr;
  alcDestroyContext(al_->context);
  alcCloseDevice(al_->device);
}

void AudioDevice::Update(double dt) {
  // A single NaN or infinity would stay in the sum for good, and a negative step would turn the
  // clock back.
  if (std::isfinite(dt) && dt > 0) gameTime_ += dt;
}

std::vector<std::int16_t> AudioDevice::RenderLoopback(int frames) {
  if (mode_ != AudioMode::Loopback || frames <= 0) return {};
  const std::size_t count = static_cast<std::size_t>(frames) * kLoopbackChannels;
  std::vector<float> mix(count);
  MakeCurrent();
  al_->renderSamples(al_->device, mix.data(), frames);
  std::vector<std::int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Clamping keeps loud mixes from overflowing 16 bits: 1.5 becomes 32767, -1.0 becomes -32767
    // and 0.5 becomes 16384.
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

void AudioDevice::MakeCurrent() {
  if (gCurrent == this || !al_) return;
  alcMakeContextCurrent(al_->context);
  gCurrent = this;
}

// Returns 0 on a silent device or on failure. Failures are not cached, so the next request for the
// clip tries again.
unsigned AudioDevice::BufferFor(const AudioClip& clip) {
  if (!al_) return 0;
  if (auto it = buffers_.find(clip.Id()); it != buffers_.end()) return it->second;
  MakeCurrent();
  // Discards an error left by earlier calls, which the check below would otherwise blame on this
  // one.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) {
    Log::Error(fmt::format("Audio: no buffer for clip {}", clip.Name()));
    return 0;
  }
  const auto& samples = clip.Samples();
  // The size is in bytes: 1000 stereo frames are 2000 samples, or 4000 bytes.
  alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip.SampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    Log::Error(fmt::format("Audio: could not upload clip {}", clip.Name()));
    return 0;
  }
  buffers_.emplace(clip.Id(), buffer);
  return buffer;
}

unsigned AudioDevice::NewSource() {
  if (!al_) return 0;
  MakeCurrent();
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    Log::Warning("Audio: no OpenAL source left; the voice runs silent on the game clock");
    return 0;
  }
  // Game sounds are not positioned: keep them on the listener.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  return source;
}

void AudioDevice::DeleteSource(unsigned source) {
  if (!al_ || source == 0) return;
  MakeCurrent();
  alSourceStop(source);
  // Unbinding the buffer lets it be deleted later.
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
}

// The pointer is not owned, so a voice must detach before it is destroyed.
void AudioDevice::Attach(AudioVoice* voice) { voices_.push_back(voice); }

void AudioDevice::Detach(AudioVoice* voice) {
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

}  // namespace eng
