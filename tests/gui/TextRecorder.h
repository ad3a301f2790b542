#pragma once
// A paint device that keeps each text painted on it with the font it was painted in, so that a
// test can ask which font a window draws a text in: render the window onto it. Everything else
// painted is let go. The device is at the program's 96 DPI.

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class CTextRecorder : public QPaintDevice
{
public:
    explicit CTextRecorder(QSize size) : m_size(size) {}

    // The font the text was first painted in; none when it was not painted.
    std::optional<QFont> FontOf(const QString& text) const
    {
        for (const Painted& painted : m_engine.m_texts)
            if (painted.text == text)
                return painted.font;
        return std::nullopt;
    }

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    struct Painted
    {
        QString text;
        QFont font;
    };

    // Notes the texts and ignores the rest; it draws everything itself, so nothing is turned
    // into paths or pictures on the way.
    class CEngine : public QPaintEngine
    {
    public:
        CEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { m_texts.push_back({item.text(), item.font()}); }
        Type type() const override { return QPaintEngine::User; }

        std::vector<Painted> m_texts;
    };

    mutable CEngine m_engine;
    QSize m_size;
};
