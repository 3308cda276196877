/*
 * Plays the start-up logos. The PNG and JPEG files in the assets' Logos folder that load are
 * sorted by name and shown one after another, each for the configured duration with a fade in and
 * out. Run drives its own loop of messages, Step and presenting frames until the last image ends
 * or a quit arrives.
 */
#include "core/CLogoScreen.h"

#include <algorithm>
#include <cstring>

#include "core/CConfigMan.h"
#include "core/CInput.h"
#include "core/CLogoImage.h"
#include "core/CMemoryStream.h"
#include "core/CSource.h"
#include "core/CStore.h"
#include "core/CTimeMan.h"
// Included from a higher floor: the logo screen draws its images before any other manager runs.
#include "render/CRenderer.h"

namespace {
const char* const kLogoFolder = "Logos/";
// Below this the fade counts as none: images cut in and out at full opacity.
constexpr float kNoFade = 1e-4f;
} // namespace

// Compares the C strings byte by byte, so case matters: "B.png" sorts before "a.png".
bool CompareLogoNames(const std::string& a, const std::string& b)
{
    return std::strcmp(a.c_str(), b.c_str()) < 0;
}

CLogoScreen::CLogoScreen()
{
    m_duration = g_pConfigMan ? g_pConfigMan->GetLogoDuration() : 2.0f;
    m_fade = g_pConfigMan ? g_pConfigMan->GetLogoFadeDuration() : 0.5f;
    // A fade longer than half the duration is cut to half. With a 2 s duration and a 1.5 s fade,
    // the fade becomes 1 s, so the fade in and the fade out meet at the midpoint instead of
    // overlapping.
    if (m_duration / 2 < m_fade)
        m_fade = m_duration / 2;
}

CLogoScreen::~CLogoScreen() = default;

bool CLogoScreen::Load()
{
    m_images.clear();
    m_current = nullptr;
    m_index = 0;
    CSource* assets = g_pStore ? g_pStore->GetAssetsSource() : nullptr;
    if (!assets)
        return false;

    std::vector<std::string> names;
    std::vector<std::string> jpegs;
    assets->ListFiles(kLogoFolder, "*.png", names);
    assets->ListFiles(kLogoFolder, "*.jpg", jpegs);
    // PNGs and JPEGs are merged before sorting, so the two kinds interleave by name.
    names.insert(names.end(), jpegs.begin(), jpegs.end());
    if (names.size() >= 2)
        std::sort(names.begin(), names.end(), CompareLogoNames);

    for (const std::string& name : names) {
        std::unique_ptr<CMemoryStream> stream(assets->Open(kLogoFolder + name));
        if (!stream)
            continue;
        auto image = std::make_unique<CLogoImage>();
        if (image->Load(stream.get()))
            m_images.push_back(std::move(image));
    }
    return !m_images.empty();
}

void CLogoScreen::Select(i32 index)
{
    if (m_images.empty()) {
        m_index = 0;
        m_current = nullptr;
        return;
    }
    const i32 count = static_cast<i32>(m_images.size());
    // Wraps any index into range, including negative ones: with 3 images, -1 gives ((-1 % 3) + 3)
    // % 3 = 2.
    m_index = ((index % count) + count) % count;
    m_current = m_images[static_cast<size_t>(m_index)].get();
}

bool CLogoScreen::Run()
{
    Select(0);
    if (!m_current)
        return true;
    m_startTime = static_cast<float>(g_pTimeMan->GetRealTime());
    for (;;) {
        g_pTimeMan->Update();
        if (g_pInput)
            g_pInput->Poll();
        if (!PumpMessages())
            return false;
        const bool more = Step();
        if (g_pRenderer && g_pRenderer->CheckDevice()) {
            g_pRenderer->ClearFrame();
            const bool scene = g_pRenderer->IsInitialised();
            if (scene)
                g_pRenderer->BeginScene();
            Draw();
            if (scene)
                g_pRenderer->EndScene();
            g_pRenderer->Present();
        }
        if (!more)
            return true;
    }
}

bool CLogoScreen::PumpMessages()
{
    while (PeekMessageA(&m_message, nullptr, 0, 0, PM_REMOVE)) {
        if (m_message.message == WM_QUIT)
            return false;
        TranslateMessage(&m_message);
        DispatchMessageA(&m_message);
    }
    return true;
}

bool CLogoScreen::Step()
{
    if (!m_current)
        return false;
    const float now = static_cast<float>(g_pTimeMan->GetRealTime());
    float elapsed = now - m_startTime;
    float remaining = m_duration - elapsed;
    if (remaining < 0) {
        // Past the last image, its alpha drops to 0 and Step reports the end. Otherwise the next
        // image starts its own full duration from now.
        if (m_index + 1 >= static_cast<i32>(m_images.size())) {
            m_current->SetAlpha(0);
            return false;
        }
        Select(m_index + 1);
        m_startTime = now;
        elapsed = 0;
        remaining = m_duration;
    }
    float a = 1.0f;
    // Alpha ramps from 0 to 1 over the first fade seconds and from 1 to 0 over the last. For
    // example, with duration 2, fade 0.5 and elapsed 1.75, 0.25 s remains, so a = 0.5 and the
    // alpha is 127.
    if (m_fade > kNoFade) {
        if (elapsed < m_fade)
            a = elapsed / m_fade;
        else if (remaining < m_fade)
            a = remaining / m_fade;
    }
    m_current->SetAlpha(static_cast<u8>(static_cast<i32>(a * 255.0f)));
    return true;
}

void CLogoScreen::Draw()
{
    if (m_current)
        m_current->Draw();
}
