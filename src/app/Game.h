#pragma once

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/View.hpp>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

class Controls;
class Input;
class LoopClock;
class Scene;

// The application: window and 320x240 view, sounds, best score, the current
// and the waiting scene, and the fixed-step main loop. Scenes and states use
// its public members directly.
class Game {
public:
    Game(bool fullscreen, float step);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool init();
    void run();
    void createWindow();
    void setScene(Scene* next);
    void toMenuScene();
    void toPlayScene(bool practice);
    void readSave();
    void writeSave();

    // One pass of the main loop; false once the loop has ended.
    bool pass();
    // Reacts to one window event (close and focus; everything else is ignored).
    void handleEvent(const sf::Event& event);

    // Starts an effect on a voice, cutting off what that voice was playing.
    void playSound(std::size_t voice, const sf::SoundBuffer& buffer);
    // The pointer in logical coordinates, the left button and Escape, all read
    // through `input`.
    sf::Vector2f pointer() const;
    bool leftButtonHeld() const;
    bool escapeHeld() const;

    bool practice = false;
    bool fullscreen;
    float step;
    bool quit = false;
    std::int32_t hiscore = 0;
    std::int32_t hilevel = 0;
    std::array<sf::Sound, 2> sounds;
    sf::SoundBuffer selectBuffer;
    sf::SoundBuffer scoreBuffer;
    sf::SoundBuffer limitBuffer;
    sf::SoundBuffer scrambleBuffer;
    sf::SoundBuffer levelUpBuffer;
    sf::Image icon;
    Input* input;  // owned; declared before controls, which reads through it
    Controls* controls;
    Scene* scene = nullptr;
    Scene* nextScene = nullptr;
    sf::View view;
    sf::RenderWindow window;
    LoopClock* clock;  // owned
    // Told of every effect started; tests listen here. Empty in the game.
    std::function<void(std::size_t voice, const sf::SoundBuffer& buffer)> soundPlayed;

private:
    // What the window's close request does: the window goes, the save is written.
    void closeAndSave();
    // Shows the frame just drawn, once the clock says it is due.
    void showWhenDue();

    float accumulator = 0.0f;
};
