// Writes the seed corpus of both fuzz targets: make_seeds <corpus dir> fills
// <dir>/blocks and <dir>/matrices (which must exist) with small inputs in each target's
// format. The seeds are committed; this program is how they were made, and is rerun
// only when a format changes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "blocks/codec.h"
#include <quorvane/smatrix.h>

using namespace quorvane;

namespace {

using bytes = std::vector<unsigned char>;

void save(const std::string& path, const bytes& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(b.data(), 1, b.size(), f) != b.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

bytes block_of(const smatrix& m) {
    const block::owned b = codec::write(m);
    return {b.bytes.get(), b.bytes.get() + b.size};
}

// rows x cols elements, element k (row-major) with the fields p = γ^k δ^(2k+1) ⊕
// γ^(k+2) δ^(3k+4), q = γ^(k+3) δ^(3k+6), r = γ^(1+k%3) δ^2 written as they stand: some are
// not canonical, so that the seeds reach the codec's rebuilding too.
bytes matrix(std::int32_t rows, std::int32_t cols) {
    const std::int32_t n = rows * cols;
    const std::int32_t size = *block::block_size(n, 3 * n);
    bytes b(static_cast<std::size_t>(size));
    block::writer w(b.data(), size, rows, cols);
    for (std::int32_t k = 0; k < n; ++k) {
        w.element(2, 1);
        for (const std::int32_t e : {k, k + 2, 2 * k + 1, 3 * k + 4, k + 3, 3 * k + 6, 1 + k % 3, 2}) w.exponent(e);
    }
    return b;
}

// Arguments in the blocks target's format (see blocks_fuzz.cpp).
struct call {
    bytes b;
    call(std::uint8_t fin_byte, std::uint8_t rhs_byte) : b{fin_byte, rhs_byte, 0} {}
    call& block(const bytes& blk) {
        b.push_back(0);
        b.push_back(static_cast<unsigned char>(blk.size() & 0xff));
        b.push_back(static_cast<unsigned char>(blk.size() >> 8));
        b.insert(b.end(), blk.begin(), blk.end());
        return *this;
    }
    call& integer(std::int32_t v) {  // -1 to 5
        b.insert(b.end(), {0, 0, static_cast<unsigned char>(v + 1)});
        return *this;
    }
    call& scalar(std::int32_t v) {  // a 1 x 1 double, -30 to 30 (shape byte 201: 1 row, 1 column)
        b.insert(b.end(), {0, 201, static_cast<unsigned char>(v + 30)});
        return *this;
    }
    call& doubles(std::int32_t rows, std::initializer_list<std::int32_t> values) {  // -30 to 30
        b.insert(b.end(), {0, static_cast<unsigned char>(rows)});
        for (std::int32_t v : values) b.push_back(static_cast<unsigned char>(v + 30));
        return *this;
    }
};

void blocks_seeds(const std::string& dir) {
    const bytes one = block_of(smatrix(1, 1));
    const bytes two = matrix(2, 2);
    const bytes wide = matrix(1, 3);
    const bytes tall = matrix(3, 1);
    const bytes none = block_of(smatrix(0, 0));
    bytes cut = two;
    cut.resize(cut.size() - 5);
    bytes tagged = wide;
    tagged[0] = 7;
    std::vector<bytes> seeds;
    for (std::uint8_t fin = 1; fin <= 18; ++fin) {
        const std::uint8_t v = fin - 1;
        switch (fin) {
        case 2:
            seeds.push_back(call(v, 0).doubles(2, {1, 3, 2, 5}).b);
            seeds.push_back(call(v, 2).doubles(1, {0, 1}).doubles(1, {2, 3}).doubles(1, {1, 1}).b);
            break;
        case 5:
            seeds.push_back(call(v, 0).integer(2).integer(3).b);
            break;
        case 12:
            seeds.push_back(call(v, 0).integer(1).integer(2).block(two).b);
            break;
        case 14:  // the numeric target comes last
            seeds.push_back(call(v, 0).integer(2).integer(3).block(two).doubles(1, {0, 1}).b);
            break;
        case 15:
            seeds.push_back(call(v, 0).integer(3).integer(2).block(wide).block(two).b);
            break;
        case 3: case 11: case 13: case 16: case 18:
            seeds.push_back(call(v, 0).block(two).b);
            seeds.push_back(call(v, 0).block(tagged).b);
            break;
        default:
            seeds.push_back(call(v, 0).block(two).block(two).b);
            seeds.push_back(call(v, 0).block(wide).block(tall).b);
        }
    }
    seeds.push_back(call(0, 0).block(one).block(none).b);
    seeds.push_back(call(3, 0).block(cut).block(two).b);
    seeds.push_back(call(7, 0).block(none).block(none).b);
    seeds.push_back(call(240, 0).block(one).b);  // a number outside the table
    // The later functions, after the first eighteen's seeds so that those keep their names.
    for (std::uint8_t fin = 19; fin <= 35; ++fin) {
        const std::uint8_t v = fin - 1;
        switch (fin) {
        case 24:  // a ^ k
            seeds.push_back(call(v, 0).block(two).scalar(3).b);
            seeds.push_back(call(v, 0).block(wide).scalar(0).b);
            break;
        case 25:  // eyegd(m, n), eyegd(n)
            seeds.push_back(call(v, 1).integer(2).integer(3).b);
            seeds.push_back(call(v, 0).integer(3).b);
            break;
        case 26: case 27: case 28: case 30: case 33:
            seeds.push_back(call(v, 0).block(one).b);
            seeds.push_back(call(v, 0).block(two).b);
            break;
        case 29:  // teg: two transitions in a circuit of 1 token, one input, one output
            seeds.push_back(call(v, 0).integer(2).doubles(2, {1, 2, 2, 1, 1, 0, 3, 4})
                                .doubles(1, {1, 1, 0, 0}).doubles(1, {2, 1, 0, 2}).b);
            seeds.push_back(call(v, 0).integer(2).doubles(2, {1, 2, 2, 1, 0, 0, 3, 4})
                                .doubles(0, {}).doubles(0, {}).b);
            break;
        case 31: case 32:  // dater, counter
            seeds.push_back(call(v, 0).block(one).doubles(1, {0, 3}).b);
            seeds.push_back(call(v, 0).block(two).scalar(2).b);
            break;
        case 34:  // dates2series
            seeds.push_back(call(v, 0).doubles(1, {0, 4}).b);
            break;
        case 35:  // simulate
            seeds.push_back(call(v, 0).block(one).doubles(1, {0, 3}).doubles(1, {0, 2}).b);
            break;
        default:  // the comparisons
            seeds.push_back(call(v, 0).block(two).block(two).b);
            seeds.push_back(call(v, 0).block(wide).block(tall).b);
        }
    }
    for (std::size_t k = 0; k < seeds.size(); ++k)
        save(dir + "/blocks/seed-" + std::to_string(k), seeds[k]);
}

// Random bytes behind a chosen operation and shapes, in the matrices target's format
// (see matrices_fuzz.cpp); the decoder gives every byte string a meaning.
void matrices_seeds(const std::string& dir) {
    std::mt19937 rng(17);
    const int operations = 22;
    int n = 0;
    for (int op = 0; op < operations; ++op)
        for (int k = 0; k < 3; ++k) {
            bytes b{static_cast<unsigned char>(op), static_cast<unsigned char>(rng() % 9),
                    static_cast<unsigned char>(rng() % 192), static_cast<unsigned char>(1 + k),
                    static_cast<unsigned char>(1 + rng() % 3)};
            const int len = 40 + static_cast<int>(rng() % 160);
            for (int m = 0; m < len; ++m) b.push_back(static_cast<unsigned char>(rng() % 256));
            save(dir + "/matrices/seed-" + std::to_string(n++), b);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
        return 2;
    }
    blocks_seeds(argv[1]);
    matrices_seeds(argv[1]);
    return 0;
}
