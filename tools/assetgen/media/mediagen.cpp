// mediagen: synthesises the battle sounds, composes the music and draws the films.
//   mediagen --sounds DIR --videos DIR --pictures DIR --history FILE
// Sounds are built from noise and tones with envelopes; the marches are invented tunes written as
// standard MIDI files; the films animate brigades on the terrain map (read from the pictures
// folder) and carry a battle sound track.

#include "av/film.h"
#include "av/pcm.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <QLinearGradient>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Kept as a double so that dividing a sample index by it gives fractional seconds. Whole-number
// division would hold every envelope and tone below at one value for a full second.
constexpr double kRate = av::kSampleRate;
constexpr double kPi = 3.14159265358979323846;

// The tool's own noise, so the sounds come out the same on every build.
struct Noise
{
    // The whole state is this one xorshift word. A state of zero would stay zero for ever, so the
    // constructor turns seed 0 into 1. Each call moves the state on once, so adding or removing a
    // single draw changes every later value from the same generator.
    std::uint32_t s;
    explicit Noise(std::uint32_t seed) : s(seed ? seed : 1) {}
    double operator()()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The state is at least 1, so the result lies just above -1 and reaches at most 1. Uniform
        // relies on this range when it maps a draw to lo..hi.
        return (s / 4294967295.0) * 2 - 1;
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * ((*this)() + 1) / 2; }
};

using Mono = std::vector<double>;

Mono Silence(double seconds) { return Mono(static_cast<std::size_t>(seconds * kRate), 0.0); }

// Adds `what` on top of what is already there, so overlapping sounds sum and may pass 1.0 until a
// later Normalise. The target does not grow: a tail that runs past its end is dropped. Callers
// therefore size the buffer for the last sound and its echo before they mix. A negative start
// counts as 0.
void MixAt(Mono& into, const Mono& what, double at, double gain = 1.0)
{
    const auto start = static_cast<std::size_t>(std::max(0.0, at) * kRate);
    for (std::size_t i = 0; i < what.size() && start + i < into.size(); ++i)
        into[start + i] += what[i] * gain;
}

// A one-pole low pass, applied `poles` times.
void LowPass(Mono& x, double cutoff, int poles = 1)
{
    // The share of the remaining distance to the input that the output covers in each sample. A
    // low cutoff gives a small share and so a slow, dull output. The loop overwrites each sample
    // with its filtered value, so every further pole filters the result of the one before and
    // steepens the cut.
    const double a = 1 - std::exp(-2 * kPi * cutoff / kRate);
    for (int p = 0; p < poles; ++p) {
        double y = 0;
        for (double& v : x)
            v = y += a * (v - y);
    }
}

void HighPass(Mono& x, double cutoff)
{
    // LowPass works in place, so it gets a copy. What it keeps is then taken away from the
    // untouched input, which leaves the highs.
    Mono low = x;
    LowPass(low, cutoff);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] -= low[i];
}

// A few feedback echoes: the sound of open ground and woods.
void Echo(Mono& x, double wet)
{
    // Delays in seconds. Each one runs its own feedback line on the dry sound: 0.55 of the line
    // comes back after every delay, so the repeats stand at 1, 0.55, 0.30 and so on, which dies
    // away because the factor is below 1. The lengths are not multiples of one another, which
    // keeps the first echoes apart. The buffer is not lengthened, so callers leave room for the
    // tail.
    const double delays[] = {0.043, 0.071, 0.113, 0.167};
    Mono out = x;
    for (double d : delays) {
        const auto n = static_cast<std::size_t>(d * kRate);
        Mono line = x;
        for (std::size_t i = n; i < line.size(); ++i)
            line[i] += line[i - n] * 0.55;
        // Only the echoes are dulled. The direct sound in `out` was copied before this and stays
        // bright.
        LowPass(line, 2500);
        for (std::size_t i = n; i < out.size(); ++i)
            out[i] += line[i - n] * wet / 4;
    }
    x.swap(out);
}

// Scales to a peak of `peak` of full scale (0.7 is about -3 dB).
void Normalise(Mono& x, double peak)
{
    // The tiny floor keeps a silent buffer from dividing by zero, and it simply stays silent. The
    // gain works both ways: a peak of 0.35 with a target of 0.7 doubles the sound, and a peak of
    // 1.4 halves it.
    double m = 1e-9;
    for (double v : x)
        m = std::max(m, std::abs(v));
    for (double& v : x)
        v *= peak / m;
}

void FadeOut(Mono& x, double seconds)
{
    // The fade is cut to the sound's own length, so a short sound fades from its first sample.
    // With n at 0 the loop does not run and the division by n is never reached.
    const auto n = std::min(x.size(), static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < n; ++i)
        x[x.size() - n + i] *= 1.0 - double(i) / n;
}

// Gives interleaved left and right samples. The left is the sound itself; the right blends in a
// copy delayed by 0.7 ms times 1 to 3, chosen by the seed. The default seed 7 leaves a remainder
// of 1, so the lag is 1.4 ms. With a spread of 0 both ears get the same sound.
av::PcmClip ToClip(const Mono& x, double spread = 0.0, std::uint32_t seed = 7)
{
    // A little difference between the ears so a field of sound is not a point.
    av::PcmClip clip;
    clip.samples.reserve(x.size() * 2);
    Mono side = x;
    const auto lag = static_cast<std::size_t>(0.0007 * kRate * (1 + seed % 3));
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double l = x[i];
        const double r = (1 - spread) * x[i] + spread * (i >= lag ? side[i - lag] : 0.0);
        // Clamped before scaling, because a value beyond full scale would not fit 16 bits and
        // would turn into a loud click of the wrong sign. The range used is -32767..32767.
        clip.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(l, -1.0, 1.0) * 32767)));
        clip.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(r, -1.0, 1.0) * 32767)));
    }
    return clip;
}

// One musket shot: a crack of bright noise and a short thump.
Mono Shot(Noise& rnd, double brightness)
{
    // Long enough for both parts to die away: the crack falls by 1/e every 0.025 s and the thump
    // every 0.04 s. The caller's `brightness` is the cutoff in hertz, so a lower value gives a
    // duller, farther musket.
    Mono x = Silence(0.35);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = i / kRate;
        x[i] = rnd() * std::exp(-t / 0.025) + 0.6 * std::sin(2 * kPi * 90 * t) * std::exp(-t / 0.04);
    }
    LowPass(x, brightness, 2);
    return x;
}

// Scatters `muskets` single shots over the spread, each with its own tone and loudness, then
// treats them as one sound. With a spread of 1.0 s, about seven in ten shots fall within
// 0.05..0.35 s and the rest anywhere up to 1.05 s. The extra 1.6 s in the buffer holds the last
// shot and its echo.
Mono Volley(std::uint32_t seed, int muskets, double spreadSeconds)
{
    Noise rnd(seed);
    Mono x = Silence(spreadSeconds + 1.6);
    for (int i = 0; i < muskets; ++i) {
        // Most men fire together on the command; a few late.
        const double at = rnd.Uniform(0, 1) < 0.7 ? 0.05 + std::abs(rnd()) * spreadSeconds * 0.3
                                                  : 0.05 + std::abs(rnd()) * spreadSeconds;
        MixAt(x, Shot(rnd, rnd.Uniform(2500, 6000)), at, rnd.Uniform(0.4, 1.0));
    }
    // The order matters. The echo comes first so that the fade also closes its tail, and Normalise
    // comes last because the filter and the fade both change the peak.
    Echo(x, 0.5);
    HighPass(x, 40);
    FadeOut(x, 0.3);
    Normalise(x, 0.7);
    return x;
}

// Two layers: a sine that gives the gun its depth and low-passed noise for the blast. `pitch` is
// the starting frequency in hertz, so smaller numbers sound like heavier guns.
Mono Cannon(std::uint32_t seed, double pitch)
{
    Noise rnd(seed);
    Mono x = Silence(3.2);
    Mono blast = Silence(3.2);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = i / kRate;
        blast[i] = rnd() * std::exp(-t / 0.35);
        // The bracket lowers the tone as it rings: its frequency at time t is pitch * (1 - 0.2 t),
        // so a 48 Hz gun has sunk to about 38 Hz after one second. The last factor ramps the start
        // over 4 ms to avoid a click.
        x[i] = std::sin(2 * kPi * pitch * t * (1 - 0.1 * t)) * std::exp(-t / 0.5) * std::min(1.0, t / 0.004);
    }
    LowPass(blast, 400, 3);
    // Three low-pass stages take most of the strength out of white noise. Bringing the blast back
    // to full scale makes the 0.6 below a true balance between the two layers.
    Normalise(blast, 1.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 0.6 * x[i] + blast[i];
    Echo(x, 0.8);
    HighPass(x, 25);
    FadeOut(x, 0.5);
    Normalise(x, 0.75);
    return x;
}

// Far-off fighting: a rumble with the odd gun and the crackle of musketry behind a hill.
Mono Ambience(std::uint32_t seed, double seconds)
{
    // Builds a soft bed of rumble, then drops muffled guns and volleys on it at random gaps. The
    // generator's current state serves as the seed for each one, so they differ from one another
    // while following from the one seed given.
    Noise rnd(seed);
    Mono x = Silence(seconds);
    for (double& v : x)
        v = rnd() * 0.6;
    LowPass(x, 120, 3);
    // This sets the rumble's level against the guns and musketry mixed in below. The Normalise at
    // the end sets the level of the whole and keeps that balance.
    Normalise(x, 0.12);
    // Guns may start until one second before the end, though Cannon lasts 3.2 s. MixAt cuts what
    // runs over, and the short ramps below take the edge off the cut.
    for (double t = rnd.Uniform(0.2, 1.0); t < seconds - 1; t += rnd.Uniform(0.8, 2.5)) {
        Mono boom = Cannon(rnd.s, rnd.Uniform(35, 55));
        LowPass(boom, 300, 2);
        MixAt(x, boom, t, rnd.Uniform(0.15, 0.35));
    }
    for (double t = rnd.Uniform(0.5, 2.0); t < seconds - 2; t += rnd.Uniform(1.5, 3.5)) {
        Mono crackle = Volley(rnd.s, 25, 1.5);
        LowPass(crackle, 900, 2);
        MixAt(x, crackle, t, rnd.Uniform(0.1, 0.25));
    }
    // Both ends quiet, so the loop joins without a click.
    const auto edge = static_cast<std::size_t>(0.05 * kRate);
    // Ramps the first and last 50 ms together, one sample from each end per step. The indices are
    // not checked against the length, so the ambience must be longer than the ramp; the shortest
    // one asked for here is 3 s.
    for (std::size_t i = 0; i < edge; ++i) {
        x[i] *= double(i) / edge;
        x[x.size() - 1 - i] *= double(i) / edge;
    }
    Normalise(x, 0.5);
    return x;
}

Mono SnareHit(Noise& rnd, double accent)
{
    Mono x = Silence(0.18);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = i / kRate;
        // Noise for the wires and a 185 Hz tone for the head. The hit is not normalised, since
        // that would wipe out the accent that separates strong strokes, weak strokes and rolls.
        x[i] = (rnd() * 0.8 * std::exp(-t / 0.05) + 0.5 * std::sin(2 * kPi * 185 * t) * std::exp(-t / 0.03)) * accent;
    }
    HighPass(x, 150);
    return x;
}

Mono BassHit()
{
    Mono x = Silence(0.4);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = i / kRate;
        // The pitch sinks from 60 Hz as the head relaxes. No noise is used, so every bass stroke
        // is the same and takes nothing from the caller's generator.
        x[i] = std::sin(2 * kPi * (60 - 20 * t) * t) * std::exp(-t / 0.12);
    }
    return x;
}

// A drum beat from a pattern: 'X' accent, 'x' stroke, 'r' roll, 'B' bass drum, '.' rest.
Mono Drums(std::uint32_t seed, const std::string& pattern, double bpm, int repeats)
{
    Noise rnd(seed);
    // One pattern letter lasts a quarter of a beat: at 108 beats a minute that is 0.139 s, so
    // sixteen letters take 2.2 s. The 0.6 s added to the buffer lets the last stroke and its echo
    // ring out.
    const double step = 60.0 / bpm / 4;  // sixteenth notes
    Mono x = Silence(step * pattern.size() * repeats + 0.6);
    double t = 0.05;
    for (int r = 0; r < repeats; ++r)
        for (char c : pattern) {
            // Single strokes come up to 6 ms late, which keeps them from sounding mechanical. A
            // roll puts four soft strokes into one step; each lasts 0.18 s, longer than the gap
            // between them, so they run together.
            if (c == 'X' || c == 'x')
                MixAt(x, SnareHit(rnd, c == 'X' ? 1.0 : 0.55), t + rnd.Uniform(0, 0.006));
            else if (c == 'r')
                for (int k = 0; k < 4; ++k)
                    MixAt(x, SnareHit(rnd, 0.35), t + k * step / 4);
            else if (c == 'B')
                MixAt(x, BassHit(), t, 0.9);
            // The clock moves on for every letter, whatever it is, so any letter without a sound
            // of its own acts as a rest.
            t += step;
        }
    Echo(x, 0.3);
    Normalise(x, 0.7);
    return x;
}

// A bugle: the natural notes of a horn in G, with breath, a slight waver and soft edges.
Mono Bugle(std::uint32_t seed, const std::vector<std::pair<int, double>>& notes, double beat)
{
    Noise rnd(seed);
    double total = 0.3;
    for (const auto& n : notes)
        total += n.second * beat;
    Mono x = Silence(total + 0.8);
    double t0 = 0.05;
    // Each note is a whole multiple of this frequency: partial 3 gives 294 Hz and partial 4 gives
    // 392 Hz. Partial 0 is a rest, which makes no tone but still moves the time on.
    const double fundamental = 98.0;  // G2; calls use partials 3..8
    for (const auto& [partial, beats] : notes) {
        const double len = beats * beat;
        if (partial > 0) {
            const double f = fundamental * partial;
            const auto n = static_cast<std::size_t>(len * kRate);
            Mono tone(n);
            for (std::size_t i = 0; i < n; ++i) {
                const double t = i / kRate;
                // The note rises over 30 ms, falls over its last 50 ms and loses 15% of its
                // strength in between. Without the soft edges, notes that follow one another
                // directly would click.
                const double env = std::min(1.0, t / 0.03) * std::min(1.0, (len - t) / 0.05) * (1 - 0.15 * t / len);
                const double vib = 1 + 0.004 * std::sin(2 * kPi * 5.5 * t);
                double v = 0;
                // Eight harmonics make the brassy tone. The divisor weakens the higher ones, and
                // the first is held back as well: the weights run 0.8, 0.56, 0.38 and so on, so
                // the second harmonic stands close to the fundamental.
                for (int h = 1; h <= 8; ++h)
                    v += std::sin(2 * kPi * f * h * vib * t) / (h * 0.8 + 0.2) * (h == 1 ? 0.8 : 1.0);
                tone[i] = (v + 0.05 * rnd()) * std::max(0.0, env);
            }
            MixAt(x, tone, t0);
        }
        t0 += len;
    }
    LowPass(x, 4500);
    Echo(x, 0.6);
    Normalise(x, 0.65);
    return x;
}

// A church bell: inharmonic partials that die away at their own rates; far off, the highs go.
Mono Bell(std::uint32_t seed, double pitch, int strikes, double gap, double distance)
{
    Noise rnd(seed);
    static const double kPartials[][3] = {
        // ratio to the strike note, level, seconds to fall by 1/e
        {0.5, 0.55, 2.4}, {1.0, 1.0, 1.6}, {1.19, 0.6, 1.1}, {1.5, 0.45, 0.9},
        {2.0, 0.5, 0.7}, {2.52, 0.3, 0.45}, {3.0, 0.2, 0.3}};
    const double ring = 3.0;
    // Room for the gaps between strikes, the full ring of the last one and a little echo. Three
    // strikes 1.6 s apart give 3.2 + 3.0 + 0.3 = 6.5 s. A strike may still be ringing when the
    // next falls, and MixAt adds the two.
    Mono x = Silence(gap * (strikes - 1) + ring + 0.3);
    for (int k = 0; k < strikes; ++k) {
        Mono strike = Silence(ring);
        // Each strike is out of tune by at most 0.2%, the same for all its partials, so repeats
        // are not exact copies yet the bell keeps its character.
        const double detune = 1 + rnd.Uniform(-0.002, 0.002);
        for (std::size_t i = 0; i < strike.size(); ++i) {
            const double t = i / kRate;
            double v = 0.25 * rnd() * std::exp(-t / 0.01);  // the clapper
            for (const auto& p : kPartials)
                v += p[1] * std::sin(2 * kPi * pitch * p[0] * detune * t) * std::exp(-t / p[2]);
            strike[i] = v * std::min(1.0, t / 0.002);
        }
        MixAt(x, strike, 0.05 + k * gap, rnd.Uniform(0.85, 1.0));
    }
    // `distance` runs from 0, near, to 1, far. It lowers the cutoff and raises the echo together:
    // 0.7 gives 2550 Hz and an echo of 0.85, while 0.3 gives 3950 Hz and 0.65.
    LowPass(x, 5000 - 3500 * distance, 2);
    Echo(x, 0.5 + 0.5 * distance);
    FadeOut(x, 0.4);
    Normalise(x, 0.6);
    return x;
}

// A cheering crowd: a bed of many voices as banded noise, swelling in waves, with single
// hurrahs rising out of it.
Mono Crowd(std::uint32_t seed, double seconds, double excitement)
{
    Noise rnd(seed);
    Mono bed = Silence(seconds);
    for (double& v : bed)
        v = rnd();
    HighPass(bed, 350);
    LowPass(bed, 2200, 2);
    Normalise(bed, 1.0);
    // Swells start 0.6 to 1.4 s apart and last 0.8 to 1.8 s, so neighbours often overlap and their
    // levels add. The first starts at 0, so the crowd is already rising as the sound begins.
    std::vector<std::pair<double, double>> swells;  // start, length
    for (double t = 0; t < seconds; t += rnd.Uniform(0.6, 1.4))
        swells.push_back({t, rnd.Uniform(0.8, 1.8)});
    for (std::size_t i = 0; i < bed.size(); ++i) {
        const double t = i / kRate;
        double level = 0.35;
        for (const auto& [start, len] : swells)
            if (t >= start && t < start + len)
                level += excitement * std::sin(kPi * (t - start) / len);
        const double edges = std::min({1.0, t / 0.4, (seconds - t) / 0.8});
        bed[i] *= level * std::max(0.0, edges);
    }
    // Excitement raises both the swell of the bed and the number of single voices: 0.3 gives 11 of
    // them and 1.0 gives 18.
    const int voices = static_cast<int>(8 + 10 * excitement);
    for (int k = 0; k < voices; ++k) {
        const double len = rnd.Uniform(0.4, 0.9);
        const double f = rnd.Uniform(170, 330);
        Mono voice = Silence(len);
        for (std::size_t i = 0; i < voice.size(); ++i) {
            const double t = i / kRate;
            // The glide multiplies the time inside the sine, so the pitch heard climbs twice as
            // fast as the factor suggests: a voice that starts at 200 Hz ends near 300 Hz, not
            // 250.
            const double glide = f * (1 + 0.25 * t / len);  // "hur-RAH" rises
            double v = 0;
            for (int h = 1; h <= 6; ++h)
                v += std::sin(2 * kPi * glide * h * t) / h * (h == 3 || h == 4 ? 1.6 : 1.0);
            voice[i] = v * std::sin(kPi * t / len);
        }
        LowPass(voice, 2500);
        // Voices last at most 0.9 s, so starting them 1.2 s before the end lets them finish. The
        // inner maximum keeps the range the right way round for a very short crowd.
        MixAt(bed, voice, rnd.Uniform(0.2, std::max(0.3, seconds - 1.2)), rnd.Uniform(0.04, 0.1));
    }
    Echo(bed, 0.4);
    Normalise(bed, 0.6);
    return bed;
}

// Far away: the highs lost and the ground's echo added.
Mono Distant(Mono x, double cutoff)
{
    // The sound is taken by value, so the caller's own is left alone. Filtering costs loudness,
    // which Normalise gives back: the result is dull but still easy to hear.
    LowPass(x, cutoff, 2);
    Echo(x, 0.9);
    Normalise(x, 0.55);
    return x;
}

// Two sounds one after the other, the second starting `at` seconds in.
Mono Then(const Mono& first, const Mono& second, double at, double secondGain = 1.0)
{
    // The buffer reaches to whichever sound ends later. A 2.6 s volley followed at 0.8 s by a 3.2
    // s cannon gives 4.0 s. The second may begin while the first still sounds, and `secondGain`
    // sets its strength against the first before the sum is scaled.
    Mono x = Silence(std::max(first.size() / kRate, at + second.size() / kRate));
    MixAt(x, first, 0);
    MixAt(x, second, at, secondGain);
    Normalise(x, 0.65);
    return x;
}

// A slow air for the fallen: low notes of the bugle over a muffled drum.
Mono Dirge(std::uint32_t seed, const std::vector<std::pair<int, double>>& notes, double beat)
{
    Mono horn = Bugle(seed, notes, beat);
    LowPass(horn, 1800);
    // `beat` is in seconds, while Drums wants beats a minute, so 60 / beat keeps the two in step:
    // 0.5 s becomes 120. The sixteen letters make four beats and are played twice, so a horn tune
    // longer than eight beats ends alone.
    Mono drum = Drums(seed + 1, "B.......x.......", 60 / beat, 2);
    LowPass(drum, 600, 2);
    Mono x = Silence(std::max(horn.size(), drum.size()) / kRate);
    MixAt(x, horn, 0);
    MixAt(x, drum, 0, 0.5);
    Normalise(x, 0.6);
    return x;
}

// What ends each epilogue line: the entries of the epilogue sound table, winner by winner
// (Union, Confederacy), seven lines of three variants each, in the table's order.
std::vector<Mono> EpilogueSounds()
{
    using Call = std::vector<std::pair<int, double>>;
    // Calls are pairs of horn partial and length in beats, as Bugle takes them. Those used more
    // than once are named here and given a new speed and seed at each use.
    const Call lament = {{5, 2}, {4, 1}, {3, 2}, {4, 1}, {3, 3}};
    const Call fallen = {{4, 1.5}, {3, 0.5}, {3, 2}, {0, 0.5}, {4, 1}, {5, 1}, {4, 3}};
    const Call forward = {{3, 0.5}, {3, 0.5}, {4, 0.5}, {5, 1}, {4, 0.5}, {5, 0.5}, {6, 1.5}};
    const Call rally = {{4, 0.5}, {6, 0.5}, {5, 0.5}, {6, 0.5}, {8, 1.5}};
    const Call home = {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {5, 1}, {4, 2}};
    const Call fanfare = {{4, 0.5}, {5, 0.5}, {6, 0.5}, {8, 1}, {6, 0.5}, {8, 2}};
    const std::string retreat = "B...x...B...x...";
    const std::string roll = "rrrrrrrrrrrrrrX.";
    const std::string march = "X.x.x.xXr...B.x.";
    // The position in this list is the file's number, because main names the files by index. Union
    // lines fill 0..20 and Confederate ones 21..41, with index = 21 * winner + 3 * line + variant.
    // A sound added or moved in the middle shifts every later one to a wrong line, so replace
    // entries in place.
    std::vector<Mono> s;
    // The Union wins.
    s.push_back(Distant(Drums(2001, retreat, 84, 2), 1200));                  // retreat to Virginia
    s.push_back(Distant(Drums(2002, "B.....x.B.....x.", 76, 2), 700));       // into the mountains
    s.push_back(Distant(Volley(2003, 8, 2.5), 900));                         // battle-shocked
    s.push_back(Dirge(2004, fallen, 0.55));                                  // blame for the assaults
    s.push_back(Bell(2005, 196, 3, 1.6, 0.7));                               // the South cannot win
    s.push_back(Dirge(2006, lament, 0.5));                                   // an offer to resign
    s.push_back(Bugle(2007, {{4, 1}, {5, 1}, {4, 1}, {3, 2}}, 0.45));          // follows but holds
    s.push_back(Then(Volley(2008, 60, 1.0), Cannon(2018, 48), 0.8, 0.8));    // attacks and destroys
    // The start of the second sound is fitted to the length of the first. The `forward` call has 5
    // beats, 1.5 s at 0.3 s a beat, so drums at 2.2 s enter as its echo fades. A change of tempo
    // calls for a new start time.
    s.push_back(Then(Bugle(2009, forward, 0.3), Drums(2019, march, 112, 2), 2.2));  // into Virginia
    s.push_back(Dirge(2010, {{4, 2}, {3, 2}, {4, 1}, {3, 3}}, 0.5));          // doubt in the South
    s.push_back(Bell(2011, 262, 6, 0.7, 0.4));                               // rejoining the Union
    s.push_back(Distant(Drums(2012, roll, 70, 2), 900));                     // fighting on
    s.push_back(Bell(2013, 175, 3, 1.8, 0.9));                               // the November address
    s.push_back(Drums(2014, roll, 96, 2));                                   // plans to crush the South
    s.push_back(Bugle(2015, {{3, 0.5}, {4, 0.5}, {5, 0.5}, {3, 0.5}, {4, 0.5}, {5, 0.5}, {6, 2}}, 0.35));  // west
    s.push_back(Crowd(2016, 4.0, 1.0));                                      // rejoicing in the North
    s.push_back(Then(Drums(2017, march, 116, 3), Bugle(2027, rally, 0.3), 1.5, 0.7));  // recruitments
    s.push_back(Then(Bugle(2020, home, 0.45), Crowd(2021, 3.0, 0.4), 2.0, 0.6));  // coming home
    s.push_back(Then(Cannon(2022, 40), Cannon(2023, 52), 1.1));             // the Union invades
    s.push_back(Dirge(2024, {{5, 1.5}, {4, 0.5}, {3, 2}, {4, 1}, {3, 1}, {3, 3}}, 0.55));  // arms laid down
    s.push_back(Then(Bell(2025, 220, 8, 0.6, 0.3), Crowd(2026, 3.5, 0.8), 1.0, 0.8));  // the Union is victorious
    // The Confederacy wins.
    s.push_back(Distant(Drums(2101, retreat, 92, 2), 1100));                 // back to regroup
    s.push_back(Distant(Volley(2102, 10, 2.8), 800));                        // battle-shocked
    s.push_back(Distant(Drums(2103, "B.......x.x.....", 72, 2), 500));       // into the forests
    s.push_back(Then(Bugle(2104, forward, 0.32), Drums(2114, march, 108, 2), 2.3));  // toward Baltimore
    s.push_back(Drums(2105, roll, 88, 2));                                   // Baltimore surrounded
    s.push_back(Then(Drums(2106, roll, 100, 1), Cannon(2116, 44), 1.6));     // Washington surrounded
    s.push_back(Bugle(2107, {{3, 1}, {4, 1}, {5, 1}, {4, 1}, {3, 2}}, 0.4));   // the Union regroups
    s.push_back(Dirge(2108, {{4, 1}, {3, 1}, {4, 1}, {5, 2}, {4, 3}}, 0.5)); // a general relieved
    s.push_back(Distant(Crowd(2109, 3.5, 0.3), 700));                        // an angry army
    s.push_back(Dirge(2110, lament, 0.55));                                  // doubt in the North
    s.push_back(Bell(2111, 147, 4, 1.1, 0.6));                               // secession allowed
    s.push_back(Dirge(2112, fallen, 0.6));                                   // the war may be lost
    s.push_back(Then(Drums(2113, march, 120, 3), Bugle(2123, rally, 0.3), 1.2, 0.7));  // on to Philadelphia
    s.push_back(Bell(2115, 233, 3, 1.8, 0.8));                               // envoys for peace
    s.push_back(Drums(2117, march, 124, 3));                                 // new regiments
    s.push_back(Crowd(2118, 4.0, 1.0));                                      // rejoicing in the South
    s.push_back(Then(Bell(2119, 208, 8, 0.55, 0.3), Crowd(2120, 3.5, 0.9), 0.8, 0.8));  // a new holiday
    s.push_back(Bugle(2121, home, 0.5));                                     // a truce offered
    s.push_back(Then(Bugle(2122, fanfare, 0.3), Crowd(2124, 3.5, 0.8), 2.0, 0.7));  // a new nation
    s.push_back(Then(Bell(2125, 185, 6, 0.8, 0.5), Bugle(2126, fanfare, 0.32), 2.5, 0.8));  // recognised abroad
    s.push_back(Dirge(2127, {{5, 2}, {4, 1}, {5, 1}, {4, 1}, {3, 3}}, 0.6)); // a country split in two
    return s;
}

// Evening in camp: crickets in the grass and, far off, a bugle sounding the end of the day.
Mono Night(std::uint32_t seed, double seconds)
{
    Noise rnd(seed);
    Mono x = Silence(seconds);
    for (double& v : x)
        v = rnd() * 0.02;  // the air
    LowPass(x, 400, 2);
    // Five crickets, each with its own pitch, rhythm and loudness, and 2, 3 or 4 pulses to the
    // chirp. One chirp is made for each cricket and mixed in again and again.
    for (int c = 0; c < 5; ++c) {
        const double pitch = rnd.Uniform(3900, 5200);
        const double period = rnd.Uniform(0.45, 0.9);
        const int pulses = 2 + c % 3;
        const double level = rnd.Uniform(0.05, 0.16);
        // The loop below writes into this buffer without a bounds check. Pulses start every 0.045
        // s and last 0.018 s, so the last one ends inside this length; keep that true if any of
        // the three numbers changes.
        Mono chirp = Silence(pulses * 0.045 + 0.02);
        for (int p = 0; p < pulses; ++p)
            for (std::size_t i = 0; i < static_cast<std::size_t>(0.018 * kRate); ++i) {
                const double t = i / kRate;
                chirp[static_cast<std::size_t>(p * 0.045 * kRate) + i] = std::sin(2 * kPi * pitch * t) * std::sin(kPi * t / 0.018);
            }
        // The first chirp falls at a random point of the cricket's period and later gaps vary by
        // 10% either way, so the five do not fall into step. `edges` brings them in over the first
        // second and out over the last 1.5 s.
        for (double t = rnd.Uniform(0, period); t < seconds - 0.3; t += period * rnd.Uniform(0.9, 1.1)) {
            const double edges = std::min({1.0, t / 1.0, (seconds - t) / 1.5});
            MixAt(x, chirp, t, level * edges);
        }
    }
    const std::vector<std::pair<int, double>> evening = {{3, 1}, {4, 0.5}, {5, 1.5}, {4, 0.5}, {3, 1}, {0, 0.5},
                                                         {3, 0.5}, {5, 0.5}, {6, 2}, {5, 1}, {4, 0.5}, {3, 2.5}};
    // Twelve beats at 0.55 s make 6.6 s, so a bugle that starts at 1.5 s is done well before the
    // end of the 12 s night main asks for. The extra low pass and the second echo push it far off.
    Mono bugle = Bugle(seed + 1, evening, 0.55);
    LowPass(bugle, 1500, 2);
    Echo(bugle, 1.0);
    MixAt(x, bugle, 1.5, 0.45);
    FadeOut(x, 1.0);
    Normalise(x, 0.7);
    return x;
}

// ---------------------------------------------------------------------------------------------
// Standard MIDI files.

struct Note
{
    int key;       // MIDI key, 0 a rest
    double beats;  // quarter notes
};

// Writes a MIDI variable-length number: seven bits to a byte, highest first, with the top bit set
// on all but the last byte. The loop collects the groups lowest first, then sends them out
// backwards. 480 = 3 * 128 + 96 becomes 0x83 0x60. Four bytes hold 28 bits, the most the format
// allows.
void Var(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    std::uint8_t buf[4];
    int n = 0;
    buf[n++] = v & 0x7F;
    while (v >>= 7)
        buf[n++] = 0x80 | (v & 0x7F);
    while (n)
        out.push_back(buf[--n]);
}

// Turns a list of notes into the events of one track. It plays one note at a time, so parts that
// sound together need a track each. `gate` is the share of a note's length that it sounds; the
// rest is silence before the next, which keeps repeated notes apart.
std::vector<std::uint8_t> Track(int channel, int program, const std::vector<Note>& notes, int velocity, double gate)
{
    // Ticks to a quarter note. MidiFile writes the same number into the file header as 0x01 0xE0,
    // so change both together or the music plays at the wrong speed.
    constexpr int kTicks = 480;
    std::vector<std::uint8_t> t;
    Var(t, 0);
    t.insert(t.end(), {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)});
    // MIDI events carry the time since the event before them, so silence has to be saved up for
    // the next one. A one-beat drum stroke with a gate of 0.5 sounds for 240 ticks and leaves 240;
    // a one-beat rest after it makes 720 before the next stroke.
    std::uint32_t pending = 0;
    for (const Note& n : notes) {
        const auto len = static_cast<std::uint32_t>(n.beats * kTicks);
        if (n.key == 0) {
            pending += len;
            continue;
        }
        const auto on = static_cast<std::uint32_t>(len * gate);
        Var(t, pending);
        t.insert(t.end(), {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(n.key),
                           static_cast<std::uint8_t>(velocity)});
        Var(t, on);
        t.insert(t.end(), {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(n.key), 0});
        pending = len - on;
    }
    // The time still pending goes before the end-of-track event, so a closing rest or the silent
    // part of the last note counts in the track's length.
    Var(t, pending);
    t.insert(t.end(), {0xFF, 0x2F, 0x00});
    return t;
}

std::vector<std::uint8_t> MidiFile(double bpm, const std::vector<std::vector<std::uint8_t>>& tracks)
{
    // Format 1: tracks that play together. The count has one more than the tracks given, for the
    // conductor track, which comes first and holds only tempo and metre.
    std::vector<std::uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(tracks.size() + 1),
                                   0x01, 0xE0};
    // Microseconds to a quarter note, written as three bytes with the highest first: 120 beats a
    // minute gives 500000. The metre that follows is 2/4, its lower figure stored as a power of
    // two, which suits the two-beat bars March builds.
    const auto tempo = static_cast<std::uint32_t>(60000000 / bpm);
    std::vector<std::uint8_t> conductor = {0x00, 0xFF, 0x51, 0x03, std::uint8_t(tempo >> 16), std::uint8_t(tempo >> 8),
                                           std::uint8_t(tempo), 0x00, 0xFF, 0x58, 0x04, 2, 2, 24, 8, 0x00, 0xFF, 0x2F, 0x00};
    auto add = [&](const std::vector<std::uint8_t>& t) {
        f.insert(f.end(), {'M', 'T', 'r', 'k'});
        const auto n = static_cast<std::uint32_t>(t.size());
        f.insert(f.end(), {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
        f.insert(f.end(), t.begin(), t.end());
    };
    add(conductor);
    for (const auto& t : tracks)
        add(t);
    return f;
}

// Tunes are written as scale degrees of a major key: "1" tonic .. "8" the octave, "5," a fifth
// below; with lengths in quarter notes.
std::vector<Note> Tune(int tonic, const std::vector<std::pair<std::string, double>>& melody)
{
    // Semitones above the tonic for the seven steps of a major scale.
    static const int kSteps[] = {0, 2, 4, 5, 7, 9, 11};
    std::vector<Note> notes;
    for (const auto& [degree, beats] : melody) {
        if (degree == "-") {
            notes.push_back({0, beats});
            continue;
        }
        // The digit counts from 0 here, so "8" is 7: one octave up, step 0. With tonic 72, "8"
        // gives 84, and "5," gives 72 + 7 - 12 = 67. The first character must be a digit from 1 to
        // 9; only "-" stands for a rest.
        int d = degree[0] - '1';
        int key = tonic + 12 * (d / 7) + kSteps[d % 7];
        if (degree.size() > 1 && degree[1] == ',')
            key -= 12;
        notes.push_back({key, beats});
    }
    return notes;
}

std::vector<Note> Repeat(const std::vector<Note>& part, int times)
{
    std::vector<Note> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

double Beats(const std::vector<Note>& notes)
{
    double b = 0;
    for (const auto& n : notes)
        b += n.beats;
    return b;
}

// A march: fife tune (twice), a bass line on the tonic and fifth, side drum and bass drum.
std::vector<std::uint8_t> March(int tonic, double bpm, const std::vector<std::pair<std::string, double>>& melody, int fifeProgram)
{
    // The tune is doubled before it is measured, so the accompaniment covers both times through.
    // The loops below add whole two-beat bars until the tune is covered, so an odd length would be
    // rounded up.
    const auto tune = Repeat(Tune(tonic, melody), 2);
    const double beats = Beats(tune);
    std::vector<Note> bass, snare, kick;
    for (double b = 0; b < beats; b += 2) {
        // Two octaves below the tonic, then the fifth above that note: -24 + 7 = -17.
        bass.push_back({tonic - 24, 1});
        bass.push_back({tonic - 17, 1});
    }
    for (double b = 0; b < beats; b += 2) {
        snare.insert(snare.end(), {{38, 0.5}, {38, 0.25}, {38, 0.25}, {38, 0.5}, {38, 0.5}});
        kick.insert(kick.end(), {{36, 1}, {0, 1}});
    }
    // Side drum and bass drum share channel 9, the percussion channel, where the key picks the
    // instrument and not the pitch. They are separate tracks because they strike together and
    // Track plays one note at a time.
    return MidiFile(bpm, {Track(0, fifeProgram, tune, 100, 0.85), Track(1, 57, bass, 80, 0.6),
                          Track(9, 0, snare, 90, 0.5), Track(9, 0, kick, 100, 0.5)});
}

// ---------------------------------------------------------------------------------------------
// Films: brigades marching and firing over the map.

struct Column
{
    // Start and end of a straight march, in points of the 640 x 424 map whatever the size of the
    // picture in use.
    QPointF from, to;
    QColor colour;
};

struct Scene
{
    const char* file;
    // Best kept at 5:3 like the 240 x 144 film, because width and height are scaled separately and
    // any other shape is stretched, as the full map is.
    QRectF view;  // part of the 640 x 424 map shown
    std::vector<Column> columns;
    const char* caption;
    const char* still;
};

// The frame picture of the film dialog: a dark walnut board with a recessed screen and a brass
// seal in the lower right corner that closes it.
void DrawFrame(const fs::path& path)
{
    QImage img(547, 479, QImage::Format_RGB32);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wood(0, 0, 547, 479);
    wood.setColorAt(0, QColor(92, 58, 32));
    wood.setColorAt(1, QColor(54, 32, 18));
    g.fillRect(img.rect(), wood);
    // A fixed seed, so the grain falls in the same places each time the board is drawn.
    Noise rnd(77);
    for (int i = 0; i < 300; ++i) {
        g.setPen(QColor(40, 24, 12, 60));
        const double y = rnd.Uniform(0, 479);
        g.drawLine(QPointF(0, y), QPointF(547, y + rnd.Uniform(-6, 6)));
    }
    g.setPen(QPen(QColor(200, 170, 90), 4));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRectF(10, 10, 527, 459));
    g.setPen(QPen(QColor(20, 12, 6), 6));
    g.setBrush(QColor(10, 8, 6));
    // The recess measures 248 x 166 and the stills made by DrawFilm 238 x 156, so a still centred
    // in it has 5 pixels to spare on each side. Change the two sizes together.
    g.drawRect(QRectF(150, 98, 248, 166));
    g.setPen(QColor(230, 210, 160));
    g.setFont(QFont("Liberation Serif", 20, QFont::Bold));
    g.drawText(QRectF(0, 300, 547, 40), Qt::AlignCenter, "1863: Brellhaven");
    g.setFont(QFont("Liberation Serif", 11));
    g.drawText(QRectF(0, 340, 547, 24), Qt::AlignCenter, "Click the picture to see it again");
    g.setPen(QPen(QColor(120, 90, 30), 2));
    g.setBrush(QColor(200, 160, 60));
    g.drawEllipse(QRectF(470, 400, 42, 50));
    g.setPen(QPen(QColor(80, 50, 10), 4));
    g.drawLine(QPointF(482, 414), QPointF(500, 436));
    g.drawLine(QPointF(500, 414), QPointF(482, 436));
    g.end();
    fs::create_directories(path.parent_path());
    if (!img.save(QString::fromStdString(path.string()), "BMP"))
        throw std::runtime_error("cannot write " + path.string());
}

void DrawFilm(const std::string& path, const QImage& map, const Scene& scene, const av::PcmClip& sound,
              const fs::path& still)
{
    constexpr int kW = 240, kH = 144, kFps = 12;
    // The sound decides the length of the film: 6 s of it gives 72 frames at 12 a second. A part
    // of a frame at the end is dropped.
    const int frames = static_cast<int>(sound.Frames() * kFps / av::kSampleRate);
    av::CFilmWriter writer;
    std::string error;
    if (!writer.Open(path, kW, kH, kFps, sound, error))
        throw std::runtime_error(error);
    Noise rnd(static_cast<std::uint32_t>(std::hash<std::string>{}(scene.file)));
    struct Puff
    {
        QPointF at;
        int born;
    };
    std::vector<Puff> smoke;
    for (int f = 0; f < frames; ++f) {
        // Progress from 0 on the first frame to 1 on the last. The maximum avoids a division by
        // zero in a film of one frame.
        const double p = double(f) / std::max(1, frames - 1);
        QImage frame(kW, kH, QImage::Format_RGB32);
        QPainter g(&frame);
        g.setRenderHint(QPainter::Antialiasing);
        // A slow push in over the ground.
        QRectF v = scene.view;
        // The view shrinks to 85% of its size around its own centre, so whatever should stay in
        // sight must not lie near the edge of the scene's view.
        const double zoom = 1 - 0.15 * p;
        v = QRectF(v.center().x() - v.width() * zoom / 2, v.center().y() - v.height() * zoom / 2, v.width() * zoom,
                   v.height() * zoom);
        // A map that could not be loaded is a null image. The film is then drawn on plain ground
        // and does not fail.
        if (map.isNull()) {
            frame.fill(QColor(150, 140, 100));
        } else {
            // The map may have several pixels to the board point.
            const double f = map.width() / 640.0;
            g.drawImage(QRectF(0, 0, kW, kH), map, QRectF(v.topLeft() * f, v.size() * f));
        }
        // From here on the painter works in map points, so columns and smoke are placed by the
        // scene's own coordinates and grow with the zoom. Points are shifted first and scaled
        // second, though the calls read the other way round.
        g.scale(kW / v.width(), kH / v.height());
        g.translate(-v.topLeft());
        for (const Column& c : scene.columns) {
            // The columns arrive when p reaches 1 / 1.2, about five sixths of the way through, and
            // stand still for the rest.
            const QPointF at = c.from + (c.to - c.from) * std::min(1.0, p * 1.2);
            const QPointF dir = c.to - c.from;
            const double angle = std::atan2(dir.y(), dir.x()) * 180 / kPi;
            g.save();
            g.translate(at);
            // The brigade is a box 18 wide and 5 deep. The extra 90 degrees turns its long side
            // across the line of march, so it advances as a line and not end first.
            g.rotate(angle + 90);
            g.setPen(QPen(Qt::black, 0.6));
            g.setBrush(c.colour);
            g.drawRect(QRectF(-9, -2.5, 18, 5));
            g.restore();
            // Firing begins at 60% of the film, with a 35% chance of a puff for each column in
            // each frame. In a 6 s film that is about 3.6 s, the moment main mixes the volley into
            // the track; move both together.
            if (p > 0.6 && rnd.Uniform(0, 1) < 0.35)
                smoke.push_back({at + QPointF(rnd.Uniform(-8, 8), rnd.Uniform(-6, 6)), f});
        }
        for (const Puff& s : smoke) {
            // Smoke rises, spreads and fades for 30 frames, or 2.5 s. Old puffs are skipped and
            // stay in the list, which is short-lived and small.
            const int age = f - s.born;
            if (age > 30)
                continue;
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(235, 235, 230, std::max(0, 170 - age * 5)));
            g.drawEllipse(s.at - QPointF(0, age * 0.3), 3 + age * 0.25, 2.5 + age * 0.2);
        }
        // Back to frame pixels, so the caption keeps its size and place while the ground moves.
        g.resetTransform();
        g.setPen(QColor(250, 240, 210));
        QFont font("Liberation Serif", 9, QFont::Bold);
        g.setFont(font);
        g.fillRect(QRectF(0, kH - 16, kW, 16), QColor(0, 0, 0, 140));
        g.drawText(QRectF(4, kH - 16, kW - 8, 16), Qt::AlignVCenter | Qt::AlignLeft, scene.caption);
        g.end();
        // Taken after the painter has ended, so the picture is complete, with its caption. On the
        // first frame the columns stand at their start and there is no smoke.
        if (f == 0 && !still.empty()) {
            // The still: the opening picture in the brown of an old print, sized to the screen.
            QImage sepia = frame.scaled(238, 156, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            for (int y = 0; y < sepia.height(); ++y)
                for (int x = 0; x < sepia.width(); ++x) {
                    const int v = qGray(sepia.pixel(x, y));
                    // Grey shifted toward brown: 128 becomes 158, 140, 108. The limits keep the
                    // lightest and darkest pixels from running past 0..255 and wrapping to a wrong
                    // colour.
                    sepia.setPixel(x, y, qRgb(std::min(255, v + 30), std::min(255, v + 12), std::max(0, v - 20)));
                }
            fs::create_directories(still.parent_path());
            if (!sepia.save(QString::fromStdString(still.string()), "BMP"))
                throw std::runtime_error("cannot write " + still.string());
        }
        // The writer is handed one block of 32-bit pixels with no gaps. Copying row by row means
        // the image's own row length does not matter.
        std::vector<std::uint32_t> px(static_cast<std::size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            std::memcpy(px.data() + y * kW, frame.constScanLine(y), kW * 4);
        if (!writer.AddFrame(px.data()))
            throw std::runtime_error("cannot write a frame of " + path);
    }
    // Called once, after the last frame, and its result is checked like that of the frames, so a
    // film that cannot be completed stops the run.
    if (!writer.Finish())
        throw std::runtime_error("cannot finish " + path);
}

// The zone window's scenes: how the fight goes (the balance, 0 the Union winning clearly .. 4 the
// Confederacy) on a kind of ground (0 fields, 1 hills, 2 hilltop, 3 forest, 4 town), in one or
// two variants. Names and counts are the zone window's own.
constexpr char kZoneBalanceLetters[] = "UVUWDRCWCV";
// Two letters to each kind, in the order of the kind numbers, so kind k starts at 2k. The balance
// letters above work the same way.
constexpr char kZoneKindLetters[] = "FLHIHTFOTO";
// Rows are the balance and columns the kind of ground. Each number says how many films
// DrawZoneFilms makes for that pair, 38 in all.
constexpr int kZoneVariants[5][5] = {
    {1, 2, 1, 2, 2}, {1, 2, 1, 2, 1}, {1, 2, 1, 2, 1}, {1, 2, 2, 1, 1}, {1, 2, 2, 2, 2},
};

// Balance 0 on kind 1 gives "Z_UVHI.AVI" for variant 1 and "Z_UVHI1.AVI" for variant 2: the first
// has no number and the second is numbered 1.
std::string ZoneFilmName(int balance, int kind, int variant)
{
    std::string name = "Z_";
    name += kZoneBalanceLetters[balance * 2];
    name += kZoneBalanceLetters[balance * 2 + 1];
    name += kZoneKindLetters[kind * 2];
    name += kZoneKindLetters[kind * 2 + 1];
    if (variant > 1)
        name += std::to_string(variant - 1);
    return name + ".AVI";
}

// Paints sky, ground and the features of one kind. The details are placed by draws from `rnd`, so
// the same picture comes out only if the generator starts from the same seed. `kind` must be 0..4,
// since it also picks the ground colour from a table of five.
void DrawGround(QPainter& g, int kind, Noise& rnd, int w, int h)
{
    const double horizon = h * 0.3;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(150, 170, 190));
    sky.setColorAt(1, QColor(215, 210, 190));
    g.fillRect(QRectF(0, 0, w, horizon + 1), sky);
    const QColor grounds[] = {QColor(170, 160, 90), QColor(120, 140, 80), QColor(130, 125, 100),
                              QColor(70, 95, 55), QColor(140, 135, 110)};
    g.fillRect(QRectF(0, horizon, w, h - horizon), grounds[kind]);
    g.setPen(Qt::NoPen);
    switch (kind) {
    case 0:  // fields: rows of wheat and a rail fence
        for (double y = horizon + 4; y < h; y += 7) {
            g.setBrush(QColor(195, 180, 100));
            g.drawRect(QRectF(0, y, w, 2));
        }
        g.setPen(QPen(QColor(100, 70, 40), 1));
        g.drawLine(QPointF(0, h * 0.62), QPointF(w, h * 0.58));
        break;
    case 1:  // hills rolling away
        for (int i = 0; i < 4; ++i) {
            g.setBrush(QColor(100 + 10 * i, 125 + 8 * i, 70));
            g.drawEllipse(QPointF(rnd.Uniform(0, w), horizon + 6 + i * 4), rnd.Uniform(40, 70), 14);
        }
        break;
    case 2:  // a rocky crest
        g.setBrush(QColor(110, 105, 90));
        g.drawEllipse(QPointF(w * 0.6, horizon + 10), w * 0.5, 22);
        g.setBrush(QColor(160, 155, 145));
        for (int i = 0; i < 14; ++i)
            g.drawEllipse(QPointF(rnd.Uniform(0, w), rnd.Uniform(horizon, h)), rnd.Uniform(1.5, 4), rnd.Uniform(1, 3));
        break;
    case 3:  // woods
        for (int i = 0; i < 40; ++i) {
            const QPointF at(rnd.Uniform(0, w), rnd.Uniform(horizon - 4, h));
            // Trees in the middle band are left out. At a height of 96 that band runs from 43 to
            // 72, and both rows the lines are drawn on, near 60 and 67, lie in it.
            if (at.y() > h * 0.45 && at.y() < h * 0.75)
                continue;  // the clearing where they fight
            g.setBrush(QColor(30 + int(rnd.Uniform(0, 30)), 60 + int(rnd.Uniform(0, 30)), 30));
            g.drawEllipse(at, rnd.Uniform(5, 9), rnd.Uniform(5, 8));
        }
        break;
    default:  // a town: houses and a steeple
        for (int i = 0; i < 7; ++i) {
            // The spacing is in fixed points and made for a frame 160 wide: the seventh house
            // starts at about 138 and ends at about 154. A wider frame would leave the right side
            // empty.
            const double x = 6 + i * 22 + rnd.Uniform(-3, 3);
            const double y = horizon - 2 + (i % 2) * 4;
            g.setBrush(QColor(150, 80, 60));
            g.drawRect(QRectF(x, y, 16, 10));
            g.setBrush(QColor(80, 60, 50));
            const QPointF roof[] = {{x - 1, y}, {x + 8, y - 6}, {x + 17, y}};
            g.drawPolygon(roof, 3);
        }
        g.setBrush(QColor(230, 225, 210));
        g.drawRect(QRectF(w * 0.7, horizon - 20, 6, 26));
        break;
    }
}

// A line of battle: a row of small figures, flag in the middle.
void DrawLine(QPainter& g, QPointF centre, double length, const QColor& colour, int men)
{
    g.setPen(Qt::NoPen);
    for (int i = 0; i < men; ++i) {
        // Spreads the men evenly from one end of the line to the other: 9 men on a length of 40
        // stand 5 apart. Every second man is set 2 points aside so the row looks less stiff. The
        // maximum avoids a division by zero for a single man.
        const double y = centre.y() - length / 2 + length * i / std::max(1, men - 1);
        const double x = centre.x() + (i % 2) * 2;
        g.setBrush(colour);
        g.drawRect(QRectF(x - 1, y - 2, 3, 5));
        g.setBrush(QColor(230, 200, 170));
        g.drawRect(QRectF(x - 0.5, y - 3.5, 2, 1.5));
    }
    g.setPen(QPen(QColor(60, 40, 20), 0.8));
    g.drawLine(centre + QPointF(0, 0), centre + QPointF(0, -12));
    // The flag is chosen by comparing with the exact blue that DrawZoneFilm uses. If that blue
    // changes there and not here, Union lines carry the other flag.
    g.fillRect(QRectF(centre.x(), centre.y() - 12, 7, 5), colour == QColor(40, 60, 150) ? QColor(200, 40, 40) : QColor(170, 30, 30));
}

void DrawZoneFilm(const fs::path& path, int balance, int kind, int variant, const av::PcmClip& sound)
{
    constexpr int kW = 160, kH = 96, kFps = 12;
    const int frames = static_cast<int>(sound.Frames() * kFps / av::kSampleRate);
    av::CFilmWriter writer;
    std::string error;
    if (!writer.Open(path.string(), kW, kH, kFps, sound, error))
        throw std::runtime_error(error);
    // Differs for every film: the kind stays below 10 and the variant below 10, so the digits do
    // not run into one another. Balance 3, kind 2, variant 1 gives 3321.
    const auto seed = static_cast<std::uint32_t>(3000 + balance * 100 + kind * 10 + variant);
    // Positive: the Union (left) gains ground; the loser gives it.
    const double push = (2 - balance) * 14.0;
    const QColor blue(40, 60, 150), grey(125, 125, 130);
    const double row = kH * (variant == 1 ? 0.62 : 0.7);
    struct Puff
    {
        QPointF at;
        int born;
    };
    std::vector<Puff> smoke;
    // Smoke has its own generator that runs on through the film, apart from the one for the
    // ground, which starts afresh in each frame.
    Noise fire(seed + 1);
    for (int f = 0; f < frames; ++f) {
        const double p = double(f) / std::max(1, frames - 1);
        QImage frame(kW, kH, QImage::Format_RGB32);
        QPainter g(&frame);
        g.setRenderHint(QPainter::Antialiasing);
        // Starting from the same seed in each frame puts every tree, rock and house back in the
        // same place. One generator kept across frames would make the landscape flicker.
        Noise ground(seed);
        DrawGround(g, kind, ground, kW, kH);
        // Winner and loser both move the same way, toward the loser's side. For balance 0 the
        // Union goes from 45 to 73 and the Confederates fall back from 115 to 137; for balance 4
        // the Confederates come on to 87 and the Union gives way to about 34. At balance 2 nobody
        // moves.
        const double unionX = 45 + std::max(0.0, push) * p - (push < 0 ? -push * 0.4 * p : 0);
        const double confederateX = 115 + std::max(0.0, -push) * -p + (push > 0 ? push * 0.8 * p : 0);
        DrawLine(g, {unionX, row}, 40, blue, 9);
        DrawLine(g, {confederateX, row}, 40, grey, 9);
        for (const double x : {unionX + 4, confederateX - 4})
            if (fire.Uniform(0, 1) < 0.5)
                smoke.push_back({QPointF(x, row + fire.Uniform(-20, 20)), f});
        g.setPen(Qt::NoPen);
        for (const Puff& s : smoke) {
            // Puffs last 20 frames here, and their opacity, 160 - 8 * age, reaches zero just as
            // they are dropped, so none vanishes suddenly.
            const int age = f - s.born;
            if (age > 20)
                continue;
            g.setBrush(QColor(235, 235, 230, std::max(0, 160 - age * 8)));
            g.drawEllipse(s.at - QPointF(0, age * 0.3), 2 + age * 0.3, 1.5 + age * 0.25);
        }
        g.end();
        std::vector<std::uint32_t> px(static_cast<std::size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            std::memcpy(px.data() + y * kW, frame.constScanLine(y), kW * 4);
        if (!writer.AddFrame(px.data()))
            throw std::runtime_error("cannot write a frame of " + path.string());
    }
    if (!writer.Finish())
        throw std::runtime_error("cannot finish " + path.string());
}

void DrawZoneFilms(const fs::path& videos)
{
    fs::create_directories(videos);
    for (int balance = 0; balance < 5; ++balance) {
        // One track per balance: a clear win sounds of volleys, an even fight of both.
        Mono track = Ambience(900 + balance, 3.0);
        // The clearer the win, the bigger the volley: 20 muskets for an even fight, 40 at either
        // extreme. It starts at 0.6 s and lasts 0.8 + 1.6 s, so it ends with the 3 s track. All
        // films of one balance share this track.
        MixAt(track, Volley(950 + balance, 20 + 10 * std::abs(2 - balance), 0.8), 0.6, 0.6);
        Normalise(track, 0.6);
        const av::PcmClip clip = ToClip(track, 0.3);
        for (int kind = 0; kind < 5; ++kind)
            for (int variant = 1; variant <= kZoneVariants[balance][kind]; ++variant)
                DrawZoneFilm(videos / ZoneFilmName(balance, kind, variant), balance, kind, variant, clip);
    }
}

// The one way out for sampled sounds: it makes the folder, turns the sound into stereo and throws
// if the file cannot be written, which ends the run through the handler in main.
void Save(const fs::path& path, const Mono& sound, double spread = 0.3)
{
    fs::create_directories(path.parent_path());
    if (!av::WriteWaveFile(path.string(), ToClip(sound, spread)))
        throw std::runtime_error("cannot write " + path.string());
}

void SaveBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    // Binary mode matters, since a text stream on Windows would put an extra byte before each 0x0A
    // and spoil the lengths stored in the MIDI file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// The calls, as partials of the horn (3 = D4, 4 = G4, 5 = B4, 6 = D5, 8 = G5) and beats.
const std::vector<std::pair<int, double>> kCharge = {{3, 0.5}, {4, 0.5}, {5, 0.5}, {6, 1.0}, {5, 0.5}, {6, 2.0}};
const std::vector<std::pair<int, double>> kAssembly = {{4, 1}, {4, 0.5}, {5, 0.5}, {6, 1}, {5, 1}, {4, 1}, {3, 2}};
const std::vector<std::pair<int, double>> kRetire = {{6, 1.5}, {5, 0.5}, {4, 1}, {3, 1}, {4, 2}};

int Usage()
{
    std::fprintf(stderr, "usage: mediagen --sounds DIR --videos DIR --pictures DIR --history FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path sounds, videos, pictures, history;
    // Options come in pairs of name and value. An unknown name stops the run with the usage text,
    // and a last word without a partner is not looked at.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--sounds")
            sounds = argv[i + 1];
        else if (arg == "--videos")
            videos = argv[i + 1];
        else if (arg == "--pictures")
            pictures = argv[i + 1];
        else if (arg == "--history")
            history = argv[i + 1];
        else
            return Usage();
    }
    // Only the sound and film folders are required. Without a picture folder no frame picture or
    // stills are written, and without a history file no cues are made.
    if (sounds.empty() || videos.empty())
        return Usage();
    // Qt needs this object before any text is drawn, and both the frame picture and the film
    // captions use fonts.
    QGuiApplication app(argc, argv);
    try {
        for (int i = 0; i < 4; ++i)
            Save(sounds / ("ambient" + std::to_string(i + 1) + ".wav"), Ambience(100 + i, 7.0 + i), 0.6);
        Save(sounds / "drumcad.wav", Drums(5, "X.x.x.xXr...B.x.", 108, 4));
        Save(sounds / "drum.wav", Drums(6, "X...x...r...x...", 90, 4));
        // The three volleys grow in men and in raggedness: 30, 45 and 60 muskets spread over 0.6,
        // 1.0 and 1.4 s.
        for (int i = 0; i < 3; ++i)
            Save(sounds / ("volley" + std::to_string(i + 1) + ".wav"), Volley(200 + i, 30 + 15 * i, 0.6 + 0.4 * i), 0.5);
        for (int i = 0; i < 3; ++i)
            Save(sounds / ("cannon" + std::to_string(i + 1) + ".wav"), Cannon(300 + i, 42 + 7 * i), 0.4);
        Save(sounds / "charge.wav", Bugle(11, kCharge, 0.32));
        Save(sounds / "assembly.wav", Bugle(12, kAssembly, 0.42));
        Save(sounds / "retire.wav", Bugle(13, kRetire, 0.5));
        Save(sounds / "night.wav", Night(14, 12.0), 0.4);
        {
            const std::vector<Mono> epilogue = EpilogueSounds();
            for (std::size_t i = 0; i < epilogue.size(); ++i) {
                const std::string number = std::to_string(i);
                // Pads the number to two digits: 7 becomes vict07.wav and 21, the first
                // Confederate entry, vict21.wav. The minimum keeps the unsigned subtraction from
                // running below zero for longer numbers.
                Save(sounds / ("vict" + std::string(2 - std::min<std::size_t>(2, number.size()), '0') + number + ".wav"),
                     epilogue[i]);
            }
        }

        // Each historical note's cue: a short call or a drum flourish, varied by number.
        std::set<std::string> cues;
        if (!history.empty()) {
            std::ifstream in(history);
            const std::regex name(R"(hist[0-9]+\.wav)", std::regex::icase);
            for (std::string line; std::getline(in, line);)
                for (std::sregex_iterator it(line.begin(), line.end(), name), end; it != end; ++it)
                    cues.insert(it->str());
        }
        int n = 0;
        // The set gives each name once and in text order, so hist10.wav comes before hist2.wav.
        // `n` follows that order and not the number in the name, so a new name in the history file
        // changes the sounds of all that sort after it.
        for (const std::string& cue : cues) {
            const auto seed = static_cast<std::uint32_t>(1000 + n);
            // Every third cue is a drum flourish, and the two patterns take turns: n = 2 is even
            // and gets the second, n = 5 is odd and gets the first.
            if (n % 3 == 2) {
                Save(sounds / cue, Drums(seed, n % 2 ? "Xr..B..." : "x.x.Xr.B", 100, 1));
            } else {
                std::vector<std::pair<int, double>> call;
                // The formula gives four different partials from 3 to 6, because steps of 3 visit
                // all remainders of 4. For n = 0 they are 3, 6, 5, 4 and for n = 1 they are 6, 5,
                // 4, 3. The last note is held three times as long.
                for (int k = 0; k < 4; ++k)
                    call.push_back({3 + (n * 7 + k * 3) % 4, k == 3 ? 1.5 : 0.5});
                Save(sounds / cue, Bugle(seed, call, 0.3));
            }
            ++n;
        }

        // The lengths add up to 16 beats, eight whole bars of the two-beat accompaniment. Keep an
        // edited tune at an even sum, or its second time through starts off the beat of the drums.
        SaveBytes(sounds / "march1.mid",
                  March(72, 112, {{"1", 0.5}, {"3", 0.5}, {"5", 1}, {"5", 0.5}, {"6", 0.5}, {"5", 0.5}, {"3", 0.5},
                                  {"4", 0.5}, {"4", 0.5}, {"2", 1}, {"5,", 0.5}, {"7,", 0.5}, {"2", 1},
                                  {"1", 0.5}, {"3", 0.5}, {"5", 1}, {"8", 0.5}, {"7", 0.5}, {"6", 0.5}, {"5", 0.5},
                                  {"4", 0.5}, {"2", 0.5}, {"7,", 0.5}, {"2", 0.5}, {"1", 2}},
                        72));
        SaveBytes(sounds / "march2.mid",
                  March(70, 104, {{"5", 0.75}, {"5", 0.25}, {"1", 0.5}, {"1", 0.5}, {"2", 0.5}, {"3", 0.5}, {"1", 1},
                                  {"6", 0.75}, {"6", 0.25}, {"5", 0.5}, {"3", 0.5}, {"4", 0.5}, {"2", 0.5}, {"5,", 1},
                                  {"5", 0.75}, {"5", 0.25}, {"8", 0.5}, {"7", 0.5}, {"6", 0.5}, {"5", 0.5}, {"3", 1},
                                  {"4", 0.5}, {"3", 0.5}, {"2", 0.5}, {"7,", 0.5}, {"1", 2}},
                        72));
        // The closing rest brings this tune from 13 to 14 beats, so that the repeat falls on the
        // first beat of a bar.
        SaveBytes(sounds / "victory.mid",
                  March(67, 96, {{"1", 1}, {"3", 0.5}, {"5", 0.5}, {"8", 2}, {"7", 0.5}, {"6", 0.5}, {"5", 1},
                                 {"3", 1}, {"4", 0.5}, {"6", 0.5}, {"5", 1}, {"2", 1}, {"1", 3}, {"-", 1}},
                        56));

        const QImage map(QString::fromStdString((pictures / "terrain.bmp").string()));
        const QColor blue(40, 60, 150), grey(120, 120, 125);
        // The order counts: the index gives each film its sound seeds, and the second entry is the
        // one that gets a cannon below.
        const std::vector<Scene> scenes = {
            {"TERRAIN.AVI", {0, 0, 640, 424}, {}, "The ground about Brellhaven", "VBG_TERT.BMP"},
            {"ART.AVI", {200, 140, 240, 144}, {{{260, 250}, {300, 200}, blue}, {{400, 170}, {360, 190}, grey}}, "Guns in battery", "VBG_ARTL.BMP"},
            {"RIFLES.AVI", {260, 120, 200, 120}, {{{300, 230}, {330, 190}, blue}, {{320, 240}, {350, 200}, blue},
                                                  {{420, 130}, {390, 160}, grey}}, "The rifled musket", "VBG_RIFL.BMP"},
            {"ENDDAY1.AVI", {160, 60, 320, 192}, {{{250, 100}, {300, 200}, blue}, {{200, 90}, {280, 180}, grey},
                                                  {{380, 80}, {340, 190}, grey}}, "July 1: the army falls back", "VBG_NIT1.BMP"},
            {"ENDDAY2.AVI", {180, 120, 320, 192}, {{{300, 300}, {330, 240}, grey}, {{360, 160}, {350, 220}, blue},
                                                   {{420, 280}, {380, 250}, grey}}, "July 2: the flanks hold", "VBG_NIT2.BMP"},
            {"ENDDAY3.AVI", {200, 150, 280, 168}, {{{260, 300}, {300, 220}, grey}, {{300, 310}, {330, 225}, grey},
                                                   {{320, 200}, {320, 210}, blue}}, "July 3: the grand assault", "VBG_NIT3.BMP"},
            {"MAKEBH.AVI", {100, 80, 440, 264}, {{{140, 120}, {480, 300}, blue}, {{480, 120}, {140, 300}, grey}}, "How the battle was made", "VBG_BHRV.BMP"},
        };
        DrawZoneFilms(videos);
        if (!pictures.empty())
            DrawFrame(pictures / "vidbkgnd.bmp");
        int s = 0;
        for (const Scene& scene : scenes) {
            Mono track = Ambience(500 + s, 6.0);
            // The film of the bare ground has no columns and so no gunfire of its own, only the
            // distant rumble.
            if (!scene.columns.empty()) {
                MixAt(track, Volley(600 + s, 30, 0.8), 3.6, 0.5);
                if (s == 1)
                    MixAt(track, Cannon(700, 45), 2.5, 0.7);
            }
            Normalise(track, 0.6);
            fs::create_directories(videos);
            // An empty path for the still tells DrawFilm to leave it out.
            DrawFilm((videos / scene.file).string(), map, scene, ToClip(track, 0.4),
                     pictures.empty() ? fs::path() : pictures / scene.still);
            ++s;
        }
    } catch (const std::exception& e) {
        // The first failure ends the run with code 1, and files already written stay in place. A
        // wrong command line gives code 2.
        std::fprintf(stderr, "mediagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
