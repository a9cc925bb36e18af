#include "Sounds.h"

#include <SFML/Audio/OutputSoundFile.hpp>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Random.h"

namespace {

const unsigned RATE = 44100;
const double PI = 3.14159265358979323846;
// -3 dBFS: loud enough to be heard over nothing else, with room to mix two voices.
const double PEAK = 0.70794578438;

using Wave = std::vector<double>;

Wave silence(double seconds) {
    return Wave(static_cast<size_t>(seconds * RATE + 0.5), 0.0);
}

double timeOf(size_t i) {
    return static_cast<double>(i) / RATE;
}

// A band-limited square: odd harmonics up to 9 kHz, so it buzzes without aliasing.
double softSquare(double phase, double freq) {
    double sum = 0.0;
    for (int n = 1; n * freq < 9000.0; n += 2)
        sum += std::sin(phase * n) / n;
    return sum * 4.0 / PI;
}

// Adds one note with a fast attack and an exponential decay.
void addNote(Wave& w, double start, double freq, double gain, double decay, double squareMix) {
    double phase = 0.0;
    for (size_t i = static_cast<size_t>(start * RATE); i < w.size(); ++i) {
        double t = timeOf(i) - start;
        double env = std::min(t / 0.004, 1.0) * std::exp(-t / decay);
        if (env < 1e-4 && t > 0.01)
            break;
        double vibrato = 1.0 + 0.004 * std::sin(2.0 * PI * 5.5 * t) * std::min(t / 0.2, 1.0);
        phase += 2.0 * PI * freq * vibrato / RATE;
        double tone =
            std::sin(phase) * (1.0 - squareMix) + softSquare(phase, freq) * squareMix * 0.6;
        w[i] += gain * env * tone;
    }
}

// Raised-cosine ramps at both ends, so no sound starts or stops with a click.
void fadeEnds(Wave& w, double in, double out) {
    size_t nIn = static_cast<size_t>(in * RATE), nOut = static_cast<size_t>(out * RATE);
    for (size_t i = 0; i < nIn && i < w.size(); ++i)
        w[i] *= 0.5 - 0.5 * std::cos(PI * static_cast<double>(i) / static_cast<double>(nIn));
    for (size_t i = 0; i < nOut && i < w.size(); ++i)
        w[w.size() - 1 - i] *=
            0.5 - 0.5 * std::cos(PI * static_cast<double>(i) / static_cast<double>(nOut));
}

Wave selectBlip() {
    Wave w = silence(0.075);
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = timeOf(i);
        double freq = 660.0 + 330.0 * std::min(t / 0.015, 1.0);
        phase += 2.0 * PI * freq / RATE;
        double env = std::min(t / 0.003, 1.0) * std::exp(-t / 0.022);
        w[i] =
            env * (std::sin(phase) + 0.12 * std::sin(2.0 * phase) + 0.06 * std::sin(3.0 * phase));
    }
    return w;
}

Wave scoreChime() {
    Wave w = silence(0.36);
    // Two bell notes a fifth apart, with the slightly stretched overtones of a bell.
    const double partials[][3] = {
        {1.0, 1.0, 1.0}, {2.0, 0.38, 0.6}, {3.01, 0.16, 0.4}, {4.23, 0.07, 0.3}};
    for (auto note : {std::pair<double, double>{0.0, 1046.5}, {0.05, 1568.0}})
        for (const auto& p : partials)
            addNote(w, note.first, note.second * p[0], p[1] * (note.first > 0 ? 1.0 : 0.7),
                    0.11 * p[2], 0.0);
    return w;
}

Wave limitBump() {
    Wave w = silence(0.2);
    Random noise(0x11A1700Dull);
    double phase = 0.0, low = 0.0, lower = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = timeOf(i);
        double freq = 90.0 + 130.0 * std::exp(-t / 0.04);
        phase += 2.0 * PI * freq / RATE;
        double env = std::min(t / 0.002, 1.0) * std::exp(-t / 0.05);
        // A touch of noise at the start is the knock of the bump; filtered
        // twice, so it thuds instead of hissing.
        low += (noise.signedUnit() - low) * 0.05;
        lower += (low - lower) * 0.05;
        double knock = lower * std::exp(-t / 0.008) * 10.0;
        double body = std::sin(phase) + 0.25 * std::sin(2.0 * phase + 0.5);
        w[i] = env * body + knock;
    }
    return w;
}

Wave scrambleWhoosh() {
    Wave w = silence(0.5);
    Random noise(0x5C8A3B1Eull);
    // Noise through a band-pass that sweeps up and back down: the air of a
    // quick shuffle, riffled by a fast flutter.
    double low = 0.0, band = 0.0;
    const double duration = 0.5;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = timeOf(i), x = t / duration;
        double centre = 450.0 + 2600.0 * std::sin(PI * std::pow(x, 0.8));
        double f = 2.0 * std::sin(PI * centre / RATE);
        double q = 0.55;
        double high = noise.signedUnit() - low - q * band;
        band += f * high;
        low += f * band;
        double hump = std::pow(std::sin(PI * std::min(x * 1.15, 1.0)), 1.6);
        double flutter = 0.65 + 0.35 * std::fabs(std::sin(2.0 * PI * 11.0 * t * (1.0 + x)));
        w[i] = band * hump * flutter;
    }
    return w;
}

Wave levelUpArpeggio() {
    Wave w = silence(1.25);
    // C major up two octaves; the top note rings out.
    const double notes[] = {523.25, 659.26, 783.99, 1046.5, 1318.51, 1567.98};
    for (int i = 0; i < 6; ++i) {
        bool last = i == 5;
        double start = 0.085 * i;
        addNote(w, start, notes[i], last ? 0.9 : 0.7, last ? 0.32 : 0.16, 0.35);
        addNote(w, start, notes[i] * 2.0, 0.12, last ? 0.2 : 0.08, 0.0);
    }
    return w;
}

bool save(const std::string& path, Wave w, double fadeIn, double fadeOut) {
    fadeEnds(w, fadeIn, fadeOut);
    double peak = 0.0;
    for (double s : w)
        peak = std::max(peak, std::fabs(s));
    std::vector<sf::Int16> samples(w.size());
    for (size_t i = 0; i < w.size(); ++i)
        samples[i] = static_cast<sf::Int16>(std::lround(w[i] / peak * PEAK * 32767.0));
    sf::OutputSoundFile file;
    if (!file.openFromFile(path, RATE, 1))
        return false;
    file.write(samples.data(), samples.size());
    return true;
}

}  // namespace

bool writeSounds(const std::string& dir) {
    return save(dir + "/select.wav", selectBlip(), 0.002, 0.01) &&
           save(dir + "/score.wav", scoreChime(), 0.002, 0.03) &&
           save(dir + "/limit.wav", limitBump(), 0.002, 0.02) &&
           save(dir + "/scramble.wav", scrambleWhoosh(), 0.005, 0.03) &&
           save(dir + "/levelup.wav", levelUpArpeggio(), 0.002, 0.08);
}
