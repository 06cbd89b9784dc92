// Small helpers every screen shares: node factories scaled to the design area, the sound helpers,
// the button animations and the particle bursts.
#pragma once

#include <string>

#include "engine/nodes/Label.h"

namespace eng {
class Node;
class Sprite;
class Label;
class ParticleSystem;
struct Vec2;
struct Color3B;
}  // namespace eng

// Pictures are drawn for the 768 x 1024 portrait area; these stretch them over the window
// (both are 1 on the design resolution).
float DesignScaleX();
float DesignScaleY();

// --- node factories: the node is created, added to the parent and returned (null if creation fails) ---
// A sprite added to a layer is scaled by DesignScaleX/Y.
eng::Sprite* createSprite(eng::Node* parent, const std::string& file, const eng::Vec2& position, int zOrder);
eng::Sprite* createSprite(eng::Node* parent, const std::string& file, const eng::Vec2& position);
eng::Sprite* createSprite(eng::Node* parent, const std::string& file, float x, float y, int zOrder);
eng::Sprite* createSprite(eng::Node* parent, const std::string& file, float x, float y);
// A label in the game's font file; when that font is missing or damaged it falls back to the system's
// default face (the engine's log names the font once), so that no screen loses its texts, or fails to
// open, over one bad file.
eng::Label* createFontLabel(const std::string& text, const std::string& fontFile, float fontSize,
                            const eng::Size& dimensions = eng::Size::ZERO,
                            eng::TextHAlignment hAlign = eng::TextHAlignment::LEFT,
                            eng::TextVAlignment vAlign = eng::TextVAlignment::TOP);
// TrueType label, anchor (0.5, 0.7), local z-order 1. The colour is deliberately not applied: these
// labels keep the font's white (screens tint them afterwards where they want colour).
eng::Label* createLabel(eng::Node* parent, const std::string& text, const std::string& fontFile, float x, float y,
                        float fontSize, const eng::Color3B& color, int tag);
// The same with a system font; here the colour is applied.
eng::Label* createLabelSystem(eng::Node* parent, const std::string& text, const std::string& fontName, float x,
                              float y, float fontSize, const eng::Color3B& color, int tag);

// --- sounds (they always play; the settings mute by volume) ---
void TapSound();                                   // "common tap.mp3", never stops another sound
void playSFX(const std::string& file);             // stops the previous playSFX sound first
void playBackgroundMusic(const std::string& file);  // replaces the current tune, looping

// --- button animations ---
void TapEffect(eng::Node* node);         // squash and settle; ends at vertical scale BtnScaleY
void ScaleInOutEffect(eng::Node* node);  // idle pulse forever, action tag kScaleInOutTag
void PopupItemEffect(eng::Node* node, float delay, float step, bool withSound);
inline constexpr int kScaleInOutTag = 5556;

// --- particle bursts ---
// "ToolApplyParticle.plist" at local z-order 1000, removed when it finishes.
eng::ParticleSystem* AddParticle(eng::Node* parent, const eng::Vec2& position, bool withSound);
eng::ParticleSystem* AddParticle(eng::Node* parent, const std::string& plistFile, const eng::Vec2& position,
                                 bool stopAtOnce, bool autoRemove, int zOrder);
