#include "SimModule.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "Replay.h"
#include "SimModel.h"

namespace orvane::sim {

namespace {

constexpr std::uint8_t kReplyBit = 0x80;
constexpr std::uint8_t kSampleCountReply = 0x88;
constexpr std::uint8_t kAngleReply = 0x84;
// Most frames the module sends at once when it fell behind (after a stall).
constexpr int kMaxCatchUp = 100;
// The rates a baud setting names, by index.
constexpr int kBauds[] = {2400, 4800, 9600, 19200, 38400, 115200};
// From the tool's opening of the port (and the module's waking) to the first reading of a
// recording: the tool has set the line up, flushed it and started reading by then.
constexpr double kReplayLeadIn = 1.0;

char Byte(int value) { return static_cast<char>(value & 0xFF); }

/// A heading in [0, 360).
double Heading(double degrees) {
  const double turned = std::fmod(degrees, 360.0);
  return turned < 0 ? turned + 360.0 : turned;
}

}  // namespace

double HeadingDeviation::At(double heading) const {
  const double h = heading * std::numbers::pi / 180.0;
  return a + b * std::sin(h) + c * std::cos(h) + d * std::sin(2 * h) + e * std::cos(2 * h);
}

CSimModule::CSimModule(SimConfig config)
    : config_(config),
      random_(config.seed),
      garble_(config.seed),
      noisyLine_(config.seed ^ 0x5EEDu),
      lineBaud_(config.baud) {
  settings_.address = config.address;
  settings_.frequencyCode = config.frequencyCode;
  settings_.declination = config.declination;
  settings_.installMode = config.installMode;
  settings_.workMode = config.workMode;
  if (config_.replay) replayLast_ = config_.replay->rows.front().attitude;
}

Attitude CSimModule::TrueAttitudeAt(double now) const {
  if (held_) return *held_;
  if (config_.still) return config_.attitude;
  // A slow turn with some nodding and rolling: enough for a display to show motion.
  Attitude a;
  a.yaw = std::fmod(20.0 * now, 360.0);
  a.pitch = 25.0 * std::sin(0.7 * now);
  a.roll = 40.0 * std::sin(0.45 * now + 1.0);
  return a;
}

Attitude CSimModule::ReportedAttitudeAt(double now) const {
  if (config_.replay) return replayLast_;  // a recording is sent as it was recorded
  Attitude a = TrueAttitudeAt(now);
  // Without a deviation a held yaw goes out as given, 370 or -5 included.
  if (config_.deviation != HeadingDeviation{}) a.yaw = Heading(a.yaw - config_.deviation.At(a.yaw));
  return a;
}

Attitude CSimModule::AttitudeAt(double now) const {
  std::lock_guard lock(mutex_);
  return ReportedAttitudeAt(now);
}

void CSimModule::Hold(const Attitude& attitude) {
  std::lock_guard lock(mutex_);
  held_ = attitude;
}

void CSimModule::HoldHeading(double heading) {
  std::lock_guard lock(mutex_);
  Attitude a = held_ ? *held_ : config_.still ? config_.attitude : Attitude{};
  a.yaw = Heading(heading);
  held_ = a;
}

std::optional<Attitude> CSimModule::Held() const {
  std::lock_guard lock(mutex_);
  if (held_) return held_;
  if (config_.still) return config_.attitude;
  return std::nullopt;
}

double CSimModule::StreamRate() const {
  if (config_.autoRateHz > 0) return config_.autoRateHz;
  const auto rates = SimFrequencies(config_.model, config_.textProtocol);
  if (settings_.frequencyCode <= 0) return 0;
  return rates[std::min<std::size_t>(static_cast<std::size_t>(settings_.frequencyCode),
                                     rates.size() - 1)];
}

bool CSimModule::Chance(double fraction) {
  return fraction > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < fraction;
}

void CSimModule::Emit(std::string message, bool text, std::string& out) {
  if (config_.silent) return;
  if (Chance(config_.badChecksumFraction)) {
    if (text) {
      // Flip the checksum digits: "*4E" becomes "*B1".
      const auto star = message.rfind('*');
      static const char kHex[] = "0123456789ABCDEF";
      const std::uint8_t wrong =
          static_cast<std::uint8_t>(~XorSum(std::string_view(message).substr(1, star - 1)));
      message[star + 1] = kHex[wrong >> 4];
      message[star + 2] = kHex[wrong & 15];
    } else {
      message.back() = static_cast<char>(message.back() ^ 0x5A);
    }
  }
  std::string sent = Readable() ? std::move(message) : Garbled(message);
  Spoil(sent);
  out += sent;
}

void CSimModule::Spoil(std::string& bytes) {
  if (!(config_.garbleFraction > 0)) return;
  std::uniform_real_distribution<double> chance(0, 1);
  std::uniform_int_distribution<int> flip(1, 255);  // never 0: the byte always changes
  for (char& b : bytes)
    if (chance(noisyLine_) < config_.garbleFraction) b = static_cast<char>(b ^ flip(noisyLine_));
}

std::string CSimModule::Garbled(std::string_view message) {
  // At the wrong speed a byte falls apart into several, or several merge into one.
  const double ratio = toolBaud_ > 0 ? static_cast<double>(toolBaud_) / lineBaud_ : 1.0;
  const auto count = static_cast<std::size_t>(std::clamp(
      std::lround(static_cast<double>(message.size()) * ratio), 1L,
      static_cast<long>(message.size()) * 4));
  std::string garbage(count, '\0');
  for (char& c : garbage)
    c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(garble_));
  return garbage;
}

void CSimModule::SetToolBaud(int baud) {
  std::lock_guard lock(mutex_);
  toolBaud_ = baud;
}

int CSimModule::LineBaud() const {
  std::lock_guard lock(mutex_);
  return lineBaud_;
}

void CSimModule::Ack(std::uint8_t command, std::string& out) {
  Emit(Frame68(settings_.address, command | kReplyBit), false, out);
}

void CSimModule::Status(std::uint8_t command, std::uint8_t value, std::string& out) {
  Emit(Frame68(settings_.address, command, std::string(1, Byte(value))), false, out);
}

std::string CSimModule::AngleFrame(double now) {
  const SimModel& model = SimModelOf(config_.model);
  const Attitude a = ReportedAttitudeAt(now);
  std::string data =
      model.rollFirst ? BcdAngle(a.roll) + BcdAngle(a.pitch) : BcdAngle(a.pitch) + BcdAngle(a.roll);
  data += BcdAngle(a.yaw);
  if (model.statusByte)
    data.push_back(Byte((config_.alarm ? 1 : 0) | (settings_.workMode & 3) << 1));
  std::uint8_t address = settings_.address;
  if (config_.foreignAddress >= 0 && Chance(config_.foreignFraction))
    address = static_cast<std::uint8_t>(config_.foreignAddress);
  return Frame68(address, kAngleReply, data);
}

std::string CSimModule::DataSentence(double now) const {
  const Attitude a = ReportedAttitudeAt(now);
  return Sentence(
      '$', "ORATT," + Fixed2(a.yaw) + ",Y," + Fixed2(a.pitch) + ",P," + Fixed2(a.roll) + ",R");
}

void CSimModule::Receive(std::string_view bytes, double now, std::string& out) {
  std::lock_guard lock(mutex_);
  if (!Readable() || Asleep(now)) {
    splitter_ = CWireSplitter();  // line noise, or nobody listening: nothing is understood
    return;
  }
  std::string replies;
  std::string& to = config_.replyDelay > 0 ? replies : out;
  for (unsigned char byte : bytes) {
    auto message = splitter_.Feed(byte);
    if (!message) continue;
    if (received_.size() >= kKeptMessages)  // a long run keeps the recent half
      received_.erase(received_.begin(), received_.begin() + kKeptMessages / 2);
    received_.push_back(*message);
    ++receivedTotal_;
    if (!message->checksumOk) continue;  // a module ignores what it cannot trust
    if (message->kind == WireMessage::Kind::Frame68)
      OnFrame(*message, now, to);
    else
      OnText(*message, to);
  }
  if (!replies.empty()) delayed_.push_back({now + config_.replyDelay, std::move(replies)});
}

void CSimModule::OnFrame(const WireMessage& message, double now, std::string& out) {
  const std::string& f = message.bytes;
  if (static_cast<std::uint8_t>(f[2]) != settings_.address) return;  // for another module
  const auto command = static_cast<std::uint8_t>(f[3]);
  const std::size_t dataLength = f.size() - 5;
  const auto data = [&](std::size_t i) {
    return i < dataLength ? static_cast<std::uint8_t>(f[4 + i]) : 0;
  };
  const SimModel& model = SimModelOf(config_.model);
  SimSettings& s = settings_;

  switch (command) {
    case 0x04:  // query angles
      // A recording being played is the only source of readings: each one it sends is a
      // row of the file, so a tool that polls records exactly those.
      if (!config_.replay) Emit(AngleFrame(now), false, out);
      return;
    case 0x06:  // set declination
      s.declination = DecodeDeclination(data(0), data(1));
      break;
    case 0x07:  // query declination
      Emit(Frame68(s.address, command | kReplyBit, BcdDeclination(s.declination)), false, out);
      return;
    case 0x08:  // start horizontal calibration
      s.calibrating = true;
      s.samples = 0;
      nextSampleAt_ = now + 1;
      break;
    case 0x09:  // stop calibration: status, then X, Y, Z coverage in percent
      if (model.sampling) {
        s.calibrating = false;
        const int cover = std::min(100, 60 + 4 * s.samples);
        std::string result{Byte(0), Byte(cover), Byte(std::max(0, cover - 3)),
                           Byte(std::max(0, cover - 7))};
        Emit(Frame68(s.address, command | kReplyBit, result), false, out);
        return;
      }
      break;
    case 0x0A:
    case 0x51:
    case 0x52:
    case 0x53:  // save calibration
      s.calibrating = false;
      break;
    case 0x0B:  // set baud rate: acknowledged at the old speed, then the line moves
      s.baudIndex = data(0);
      Ack(command, out);
      if (config_.baud > 0 && data(0) < static_cast<int>(std::size(kBauds)))
        lineBaud_ = kBauds[data(0)];
      return;
    case 0x0C:  // set output frequency; 0 is answer output
      s.frequencyCode = data(0);
      nextFrameAt_ = -1;
      break;
    case 0x0E:  // restore factory settings
      if (data(0) != 0xAA) return;
      s.declination = 0;
      s.frequencyCode = 0;
      s.installMode = 0;
      s.workMode = 0;
      s.threshold = 0;
      break;
    case 0x0F:  // set address: acknowledged from the old one
      Ack(command, out);
      s.address = data(0);
      return;
    case 0x10:
      s.workMode = std::min<int>(data(0), 2);
      break;
    case 0x2A:
      s.installMode = data(0) != 0 ? 1 : 0;
      break;
    case 0x41:
      if (model.sampling) {  // query installation mode
        Status(command | kReplyBit, static_cast<std::uint8_t>(s.installMode), out);
        return;
      }
      s.calibrating = true;  // start horizontal calibration
      break;
    case 0x42:
      s.calibrating = true;
      break;
    case 0x43:
    case 0x44:
      if (model.sampling) {
        s.autoCalibration = command == 0x44;
      } else {
        s.calibrating = true;
      }
      break;
    case 0x45:  // take a sample: the sampling models answer with the count so far
      if (model.sampling) {
        s.samples = std::min(s.samples + 1, 255);
        Status(kSampleCountReply, static_cast<std::uint8_t>(s.samples), out);
        return;
      }
      break;
    case 0x50:
      s.threshold = data(0);
      break;
    case 0x5A:  // clear calibration
      break;
    default:
      return;  // unknown commands get no answer
  }
  Ack(command, out);
}

void CSimModule::OnText(const WireMessage& message, std::string& out) {
  const std::string& m = message.bytes;
  const auto star = m.find('*');
  const std::string body = m.substr(1, star - 1);
  const auto valueAfter = [&](std::string_view key) -> int {
    if (body.compare(0, key.size(), key) != 0) return -1;
    int value = 0;
    bool any = false;
    for (std::size_t i = key.size(); i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
      value = std::min(value * 10 + (body[i] - '0'), 1 << 20);  // no overflow on long numbers
      any = true;
    }
    return any ? value : -1;
  };
  SimSettings& s = settings_;
  if (int v = valueAfter("F33.4="); v >= 0) {
    s.calibrating = true;
  } else if (v = valueAfter("F2FE.2="); v >= 0) {
    s.calibrating = false;
  } else if (v = valueAfter("BA4H="); v >= 0) {
    for (int i = 0; i < 6; ++i)
      if (kBauds[i] == v * 600) {
        s.baudIndex = i;
        textBaudTold_ = kBauds[i];
      }
  } else if (v = valueAfter("BAD="); v >= 0) {
    s.frequencyCode = v;
    nextFrameAt_ = -1;
  } else if (body == "PSILSET,S,1") {
    s.installMode = 0;
  } else if (body == "PSILSET,S,2") {
    s.installMode = 1;
  }
  Emit(Sentence('#', body + ",OK"), true, out);
  // The follow-up after a baud setting moves the line, once answered.
  if (body == "F33.6=1" && textBaudTold_ > 0 && config_.baud > 0) {
    lineBaud_ = textBaudTold_;
    textBaudTold_ = 0;
  }
}

void CSimModule::ToolOpened(double now) {
  std::lock_guard lock(mutex_);
  awakeAt_ = now + config_.wakeAfter;
  if (config_.replay && replayStart_ < 0) replayStart_ = awakeAt_ + kReplayLeadIn;
}

void CSimModule::BeginReplay(double at) {
  std::lock_guard lock(mutex_);
  if (config_.replay && replayStart_ < 0) replayStart_ = at;
}

std::size_t CSimModule::ReplaySent() const {
  std::lock_guard lock(mutex_);
  return replaySent_;
}

bool CSimModule::ReplayEnded() const {
  std::lock_guard lock(mutex_);
  return replayEnded_;
}

double CSimModule::ReplayDue(std::size_t row) const {
  return replayStart_ + (replayCycle_ + config_.replay->rows[row].at) / config_.replaySpeed;
}

void CSimModule::TickReplay(double now, std::string& out) {
  if (replayStart_ < 0 || replayEnded_) return;
  const auto& rows = config_.replay->rows;
  // Rows fallen behind go out a bounded number at a time; none is skipped.
  for (int n = 0; n < kMaxCatchUp && ReplayDue(replayNext_) <= now; ++n) {
    replayLast_ = rows[replayNext_].attitude;
    if (config_.textProtocol)
      Emit(DataSentence(now), true, out);
    else
      Emit(AngleFrame(now), false, out);
    ++replaySent_;
    if (++replayNext_ < rows.size()) continue;
    if (!config_.replayLoop) {
      replayEnded_ = true;
      return;
    }
    replayNext_ = 0;
    replayCycle_ += rows.back().at + config_.replay->loopGap;
  }
}

void CSimModule::Tick(double now, std::string& out) {
  std::lock_guard lock(mutex_);
  if (Asleep(now)) {
    // Powering up: what was due is lost, the stream starts afresh once awake.
    delayed_.clear();
    nextFrameAt_ = -1;
    nextNoiseAt_ = now;
    nextSampleAt_ = std::max(nextSampleAt_, awakeAt_);
    return;
  }
  while (!delayed_.empty() && delayed_.front().due <= now) {
    out += delayed_.front().bytes;
    delayed_.pop_front();
  }
  const double rate = config_.replay ? 0 : StreamRate();
  TickReplay(now, out);
  if (rate > 0) {
    if (nextFrameAt_ < 0 || now - nextFrameAt_ > 1.0)
      nextFrameAt_ = now;  // start, or after a stall
    for (int n = 0; n < kMaxCatchUp && nextFrameAt_ <= now; ++n) {
      if (config_.textProtocol)
        Emit(DataSentence(nextFrameAt_), true, out);
      else
        Emit(AngleFrame(nextFrameAt_), false, out);
      nextFrameAt_ += 1.0 / rate;
    }
  }
  if (settings_.calibrating && settings_.autoCalibration && SimModelOf(config_.model).sampling &&
      now >= nextSampleAt_) {
    settings_.samples = std::min(settings_.samples + 1, 255);
    Status(kSampleCountReply, static_cast<std::uint8_t>(settings_.samples), out);
    nextSampleAt_ = now + 1;
  }
  if (config_.noiseBytesPerSecond > 0 && !config_.silent) {
    if (nextNoiseAt_ < now - 1.0) nextNoiseAt_ = now;
    for (int n = 0; n < kMaxCatchUp && nextNoiseAt_ <= now; ++n) {
      out.push_back(static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random_)));
      nextNoiseAt_ += 1.0 / config_.noiseBytesPerSecond;
    }
    if (nextNoiseAt_ < now) nextNoiseAt_ = now;
  }
}

double CSimModule::NextDue(double now) const {
  std::lock_guard lock(mutex_);
  if (Asleep(now)) return std::min(1.0, awakeAt_ - now);
  double due = now + 1.0;
  if (!delayed_.empty()) due = std::min(due, delayed_.front().due);
  if (config_.replay) {
    if (replayStart_ >= 0 && !replayEnded_) due = std::min(due, ReplayDue(replayNext_));
  } else if (StreamRate() > 0) {
    due = std::min(due, nextFrameAt_ < 0 ? now : nextFrameAt_);
  }
  if (config_.noiseBytesPerSecond > 0) due = std::min(due, nextNoiseAt_);
  if (settings_.calibrating && settings_.autoCalibration) due = std::min(due, nextSampleAt_);
  return std::max(0.0, due - now);
}

std::vector<WireMessage> CSimModule::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::size_t CSimModule::ReceivedCount() const {
  std::lock_guard lock(mutex_);
  return receivedTotal_;
}

SimSettings CSimModule::Settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

}  // namespace orvane::sim
