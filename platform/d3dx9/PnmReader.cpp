#include "platform/d3dx9/PnmReader.h"

namespace {

bool IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the text of the file: numbers between white space and comments
// (from '#' to the end of the line).
class TextReader {
public:
    TextReader(const unsigned char* data, size_t size, size_t pos) : m_data(data), m_size(size), m_pos(pos) {}

    // The next decimal number; false at the end of the data, at anything
    // that is not a digit, and for numbers above the limit.
    bool Number(uint32_t limit, uint32_t& value)
    {
        SkipSpaceAndComments();
        if (m_pos >= m_size || m_data[m_pos] < '0' || m_data[m_pos] > '9')
            return false;
        uint64_t v = 0;
        while (m_pos < m_size && m_data[m_pos] >= '0' && m_data[m_pos] <= '9') {
            v = v * 10 + (m_data[m_pos++] - '0');
            if (v > limit)
                return false;
        }
        value = static_cast<uint32_t>(v);
        return true;
    }

    // After the header's last number: exactly one white-space character,
    // then the binary samples.
    bool SkipOneSpace()
    {
        if (m_pos >= m_size || !IsSpace(m_data[m_pos]))
            return false;
        ++m_pos;
        return true;
    }

    size_t Position() const { return m_pos; }

private:
    void SkipSpaceAndComments()
    {
        while (m_pos < m_size) {
            if (IsSpace(m_data[m_pos])) {
                ++m_pos;
            } else if (m_data[m_pos] == '#') {
                while (m_pos < m_size && m_data[m_pos] != '\n' && m_data[m_pos] != '\r')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    const unsigned char* m_data;
    size_t m_size;
    size_t m_pos;
};

uint32_t Scale(uint32_t sample, uint32_t maximum)
{
    if (sample > maximum)
        sample = maximum;
    return (sample * 255 + maximum / 2) / maximum;
}

} // namespace

bool IsPnmFile(const unsigned char* data, size_t size)
{
    return size >= 3 && data[0] == 'P' && (data[1] == '2' || data[1] == '3' || data[1] == '5' || data[1] == '6')
        && IsSpace(data[2]);
}

bool ReadPnm(const unsigned char* data, size_t size, bool pixels, DecodedImage& image)
{
    if (!IsPnmFile(data, size))
        return false;
    const bool text = data[1] == '2' || data[1] == '3';
    const uint32_t channels = (data[1] == '3' || data[1] == '6') ? 3 : 1;
    TextReader reader(data, size, 2);
    uint32_t width = 0, height = 0, maximum = 0;
    if (!reader.Number(D3D9_MAX_TEXTURE_SIZE, width) || !reader.Number(D3D9_MAX_TEXTURE_SIZE, height)
        || !reader.Number(65535, maximum) || width == 0 || height == 0 || maximum == 0)
        return false;

    const size_t count = static_cast<size_t>(width) * height;
    const size_t sampleBytes = maximum > 255 ? 2 : 1;
    size_t start = 0;
    if (!text) {
        if (!reader.SkipOneSpace())
            return false;
        start = reader.Position();
        if ((size - start) / sampleBytes / channels < count)
            return false;
    } else if ((size - reader.Position()) / 2 + 1 < count * channels) {
        return false; // even one digit and one space per sample would not fit
    }

    image = DecodedImage{};
    image.width = width;
    image.height = height;
    // Text samples are read (and checked) in full also for the header
    // alone, so that a file whose header reads never fails to decode.
    if (!pixels && !text)
        return true;
    std::vector<uint32_t> argb(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t rgb[3] = {0, 0, 0};
        for (uint32_t c = 0; c < channels; ++c) {
            uint32_t sample = 0;
            if (text) {
                if (!reader.Number(65535, sample))
                    return false;
            } else {
                const unsigned char* p = data + start + (i * channels + c) * sampleBytes;
                sample = sampleBytes == 2 ? (static_cast<uint32_t>(p[0]) << 8) | p[1] : p[0];
            }
            rgb[c] = Scale(sample, maximum);
        }
        if (channels == 1)
            rgb[1] = rgb[2] = rgb[0];
        argb[i] = 0xff000000u | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
    }
    if (pixels)
        image.argb = std::move(argb);
    return true;
}
