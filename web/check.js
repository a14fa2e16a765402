// Runs before the game's modules, in every browser that runs scripts at all:
// where the page cannot start the game (opened from a file, a browser without
// WebAssembly or the features the page needs, a program that fails to load),
// it says so in the page instead of leaving it black.
(function () {
    'use strict';
    var messages = {
        file: 'TRIOVANG moet van een webserver komen: een browser laadt het spel niet als bestand. ' +
            'Start in de map van het spel een webserver (bijvoorbeeld met make web-run) en open het adres dat die noemt.',
        browser: 'Deze browser kan TRIOVANG niet spelen: het spel heeft WebAssembly en een recente browser nodig.',
        failed: 'TRIOVANG kon niet laden. Controleer de verbinding en laad de pagina opnieuw.',
    };
    var root = document.documentElement;

    function show(kind) {
        if (root.dataset.unfit) return;
        root.dataset.unfit = kind;
        var message = document.getElementById('message');
        message.textContent = messages[kind];
        message.hidden = false;
        var game = document.getElementById('game');
        if (game) game.hidden = true;
    }

    function capable() {
        return typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function' &&
            typeof Promise === 'function' && typeof fetch === 'function' &&
            typeof Uint8Array === 'function' && 'noModule' in document.createElement('script') &&
            typeof HTMLCanvasElement !== 'undefined' &&
            typeof HTMLCanvasElement.prototype.getContext === 'function';
    }

    if (location.protocol === 'file:') show('file');
    else if (!capable()) show('browser');
    // A module of the page that cannot be fetched or run, or the program's failure.
    document.addEventListener('error', function (event) {
        if (event.target && event.target.tagName === 'SCRIPT') show('failed');
    }, true);
    document.addEventListener('triovang-failed', function () {
        show('failed');
    });
}());
