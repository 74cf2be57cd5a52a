// Settings that the PDF document keeps beside its drawing: whether the page header has a
// background and its colour (red, green, blue from 0 to 1). ZOA_PdfDocument takes them as a base.
#pragma once

namespace norv {

class PdfDocumentSettings {
public:
    void ShowHeaderBackground(int show) { m_showHeaderBackground = show; }
    int IsHeaderBackgroundShown() const { return m_showHeaderBackground; }
    // Components outside 0..1 (and NaN) are clamped.
    void SetHeaderBackground(float red, float green, float blue) {
        m_headerBackground[0] = Clamp(red);
        m_headerBackground[1] = Clamp(green);
        m_headerBackground[2] = Clamp(blue);
    }
    const float* GetHeaderBackground() const { return m_headerBackground; }

private:
    static float Clamp(float value) { return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f; }

    int m_showHeaderBackground = 0;
    float m_headerBackground[3] = {0.9f, 0.9f, 0.9f};
};

} // namespace norv
