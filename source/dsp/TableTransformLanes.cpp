// Compiled once per vector target: the vector library includes this file
// again for each one (see foreach_target.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/TableTransformLanes.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include <cmath>

#include "dsp/TableTransformLanes.h"

#ifndef YEV_TABLE_TRANSFORM_LANES_SHARED
 #define YEV_TABLE_TRANSFORM_LANES_SHARED
namespace plugin::dsp::tableLanes
{
/** KISS FFT's factors for the 1024-point complex inverse at the heart of
    its 2048-point real inverse, made as its allocation makes them (double
    precision cos and sin, rounded to float), and the order its recursion
    leaves the input in (base-4 digits reversed). */
struct Twiddles
{
    static constexpr int half = tableSize / 2;

    float re[half], im[half];
    float splitRe[half / 2], splitIm[half / 2];
    int leafPosition[half];

    Twiddles() noexcept
    {
        const double pi = 3.141592653589793238462643383279502884197169399375105820974944;

        for (int i = 0; i < half; ++i)
        {
            double phase = -2 * pi * i / half;
            phase *= -1;
            re[i] = (float) std::cos (phase);
            im[i] = (float) std::sin (phase);
        }

        for (int i = 0; i < half / 2; ++i)
        {
            double phase = -3.14159265358979323846264338327 * ((double) (i + 1) / half + .5);
            phase *= -1;
            splitRe[i] = (float) std::cos (phase);
            splitIm[i] = (float) std::sin (phase);
        }

        for (int i = 0; i < half; ++i)
        {
            int reversed = 0;

            for (int digits = i, n = 0; n < 5; ++n, digits >>= 2)
                reversed = (reversed << 2) | (digits & 3);

            leafPosition[i] = reversed;
        }
    }
};

const Twiddles& getTwiddles() noexcept;
} // namespace plugin::dsp::tableLanes
#endif

HWY_BEFORE_NAMESPACE();
namespace plugin::dsp::tableLanes::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

template <class D>
struct Complex
{
    hn::Vec<D> r, i;
};

void Inverse (const float* spectra, std::size_t spectrumStride, int numFrames, int numKeptBins, float* samples,
              float* work)
{
    const hn::ScalableTag<float> d;
    using C = Complex<decltype (d)>;
    constexpr int half = Twiddles::half;
    const auto width = (std::size_t) hn::Lanes (d);
    const auto& tw = getTwiddles();
    const int kept = numKeptBins < 0 ? 0 : (numKeptBins > numBins ? numBins : numKeptBins);
    const float scale = 1.0f / (float) tableSize;
    constexpr int stretch = 32;

    // Every lane's 1024 complex values, re of value n at values + 2nW and
    // im right after it; the kept bins likewise, side by side, after them.
    float* const values = work;
    float* const bins = work + 2 * (std::size_t) half * width;
    const auto load = [&] (const float* base, int n) { return C { hn::Load (d, base + 2 * (std::size_t) n * width),
                                                                   hn::Load (d, base + (2 * (std::size_t) n + 1) * width) }; };
    const auto store = [&] (int n, const C& c) { hn::Store (c.r, d, values + 2 * (std::size_t) n * width);
                                                 hn::Store (c.i, d, values + (2 * (std::size_t) n + 1) * width); };
    const auto bin = [&] (int k) { return k < kept ? load (bins, k) : C { hn::Zero (d), hn::Zero (d) }; };

    for (int first = 0; first < numFrames; first += (int) width)
    {
        const auto count = (std::size_t) (numFrames - first < (int) width ? numFrames - first : (int) width);

        // The kept bins turned to lanes, a stretch of bins at a time, so
        // that what is being filled stays in the cache while every lane's
        // frame adds its bins in order; lanes past the last frame hold 0.
        for (int k0 = 0; k0 < kept; k0 += stretch)
        {
            const int k1 = k0 + stretch < kept ? k0 + stretch : kept;

            for (std::size_t lane = 0; lane < width; ++lane)
            {
                const float* spectrum = lane < count ? spectra + ((std::size_t) first + lane) * spectrumStride : nullptr;

                for (int k = k0; k < k1; ++k)
                {
                    bins[2 * (std::size_t) k * width + lane] = spectrum != nullptr ? spectrum[2 * k] : 0.0f;
                    bins[(2 * (std::size_t) k + 1) * width + lane] = spectrum != nullptr ? spectrum[2 * k + 1] : 0.0f;
                }
            }
        }

        // The real inverse's split into a complex transform of half the
        // size, each value stored where the radix-4 recursion leaves it.
        // The library was built with its sums regrouped by the compiler:
        // each sum below is grouped exactly as its machine code does it.
        {
            const auto b0 = bin (0);
            const auto bN = bin (half);
            store (tw.leafPosition[0], C { hn::Add (b0.r, bN.r), hn::Sub (b0.r, bN.r) });
        }

        for (int k = 1; k <= half / 2; ++k)
        {
            const auto fk = bin (k);
            const auto fn = bin (half - k);
            const auto p = hn::Set (d, tw.splitRe[k - 1]);
            const auto q = hn::Set (d, tw.splitIm[k - 1]);

            const auto sumR = hn::Add (fk.r, fn.r);
            const auto sumI = hn::Sub (fk.i, fn.i);
            const auto diffR = hn::Sub (fk.r, fn.r);
            const auto diffI = hn::Add (fk.i, fn.i);
            const auto oddI = hn::Add (hn::Mul (p, diffI), hn::Mul (diffR, q));

            store (tw.leafPosition[k], C { hn::Sub (hn::Add (sumR, hn::Mul (diffR, p)), hn::Mul (q, diffI)),
                                           hn::Add (sumI, oddI) });
            store (tw.leafPosition[half - k], C { hn::Sub (hn::Add (sumR, hn::Mul (q, diffI)), hn::Mul (diffR, p)),
                                                  hn::Add (hn::Sub (fn.i, fk.i), oddI) });
        }

        // The radix-4 passes, shortest first, as KISS FFT's recursion
        // combines them (inverse direction), grouped as its machine code.
        for (int m = 1; m < half; m *= 4)
        {
            const int stride = half / (4 * m);

            for (int group = 0; group < half; group += 4 * m)
            {
                for (int k = 0; k < m; ++k)
                {
                    const int n0 = group + k, n1 = n0 + m, n2 = n1 + m, n3 = n2 + m;
                    const int t1 = k * stride, t2 = 2 * k * stride, t3 = 3 * k * stride;

                    const auto f0 = load (values, n0), f1 = load (values, n1), f2 = load (values, n2), f3 = load (values, n3);
                    const auto p = hn::Set (d, tw.re[t1]), q = hn::Set (d, tw.im[t1]);
                    const auto u = hn::Set (d, tw.re[t2]), v = hn::Set (d, tw.im[t2]);
                    const auto w = hn::Set (d, tw.re[t3]), z = hn::Set (d, tw.im[t3]);

                    const auto s0r = hn::Sub (hn::Mul (f1.r, p), hn::Mul (f1.i, q));
                    const auto s0i = hn::Add (hn::Mul (f1.r, q), hn::Mul (f1.i, p));
                    const auto s1i = hn::Add (hn::Mul (f2.i, u), hn::Mul (f2.r, v));
                    const auto s2i = hn::Add (hn::Mul (f3.r, z), hn::Mul (f3.i, w));

                    const auto s5r = hn::Sub (hn::Add (f0.r, hn::Mul (f2.i, v)), hn::Mul (f2.r, u));
                    const auto s5i = hn::Sub (f0.i, s1i);
                    const auto g0r = hn::Sub (hn::Add (f0.r, hn::Mul (f2.r, u)), hn::Mul (f2.i, v));
                    const auto g0i = hn::Add (f0.i, s1i);
                    const auto s3r = hn::Add (hn::Sub (s0r, hn::Mul (f3.i, z)), hn::Mul (f3.r, w));
                    const auto s4r = hn::Add (hn::Sub (s0r, hn::Mul (f3.r, w)), hn::Mul (f3.i, z));
                    const auto s3i = hn::Add (s0i, s2i);
                    const auto s4i = hn::Sub (s0i, s2i);

                    store (n2, C { hn::Sub (g0r, s3r), hn::Sub (g0i, s3i) });
                    store (n0, C { hn::Add (g0r, s3r), hn::Add (g0i, s3i) });
                    store (n1, C { hn::Add (hn::Sub (s2i, s0i), s5r), hn::Add (s4r, s5i) });
                    store (n3, C { hn::Add (s4i, s5r), hn::Sub (s5i, s4r) });
                }
            }
        }

        // Complex value n is samples 2n and 2n + 1 of each lane's frame,
        // written a stretch at a time like the bins.
        for (int n0 = 0; n0 < half; n0 += stretch)
        {
            for (std::size_t lane = 0; lane < count; ++lane)
            {
                float* out = samples + ((std::size_t) first + lane) * (std::size_t) tableSize;

                for (int n = n0; n < n0 + stretch; ++n)
                {
                    out[2 * n] = values[2 * (std::size_t) n * width + lane] * scale;
                    out[2 * n + 1] = values[(2 * (std::size_t) n + 1) * width + lane] * scale;
                }
            }
        }
    }
}
} // namespace plugin::dsp::tableLanes::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plugin::dsp::tableLanes
{
const Twiddles& getTwiddles() noexcept
{
    static const Twiddles twiddles;
    return twiddles;
}

HWY_EXPORT (Inverse);

void inverse (const float* spectra, std::size_t spectrumStride, int numFrames, int numKeptBins, float* samples,
              float* work) noexcept
{
    HWY_DYNAMIC_DISPATCH (Inverse) (spectra, spectrumStride, numFrames, numKeptBins, samples, work);
}
} // namespace plugin::dsp::tableLanes
#endif
